/*
 * Turns source text into tokens on demand: scan() skips blanks and comments, then picks a scanner
 * by the next character, and once the text is used up it returns kEnd on every call. The scanners
 * share and advance one position, one line number and a flag for the start of a line. The text is
 * only viewed, not copied, so it must outlive the lexer.
 */
#include "Lexer.h"

#include <cctype>
#include <cstdio>

#include "CompileError.h"

namespace rc {

namespace {

// The cast matters: the character functions are undefined for negative values, which a plain char
// can hold.
bool isIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // 99 is above both bases, so it ends the digit loop of scanNumber().
    return 99;
}

}  // namespace

Lexer::Lexer(std::string_view source, std::string fileName, int firstLine)
    : m_source(source), m_fileName(std::move(fileName)), m_line(firstLine)
{
}

// Past the end this gives '\0', so callers can look ahead freely. A NUL in the text looks the
// same, which is why loops that must notice the end also test m_pos.
char Lexer::peekChar(std::size_t ahead) const
{
    return m_pos + ahead < m_source.size() ? m_source[m_pos + ahead] : '\0';
}

void Lexer::fail(int line, const std::string& message) const
{
    throw CompileError(m_fileName, line, message);
}

void Lexer::skipBlanksAndComments()
{
    while (m_pos < m_source.size()) {
        const char c = m_source[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
            m_atLineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++m_pos;
        } else if (c == '/' && peekChar(1) == '/') {
            while (m_pos < m_source.size() && m_source[m_pos] != '\n')
                ++m_pos;
        } else if (c == '/' && peekChar(1) == '*') {
            // Kept so that an unterminated comment is reported where it opens, not at the end of
            // the file.
            const int startLine = m_line;
            m_pos += 2;
            while (!(peekChar() == '*' && peekChar(1) == '/')) {
                if (m_pos >= m_source.size())
                    fail(startLine, "unterminated comment");
                if (m_source[m_pos] == '\n')
                    ++m_line;
                ++m_pos;
            }
            m_pos += 2;
        } else {
            return;
        }
    }
}

Token Lexer::scan()
{
    skipBlanksAndComments();
    if (m_pos >= m_source.size())
        return Token{Token::Kind::kEnd, {}, {}, 0, m_line};

    // Blanks and comments leave the flag set, so an indented '#' still starts a directive; after
    // another token on the line it is an unexpected character.
    const bool directive = m_atLineStart && m_source[m_pos] == '#';
    m_atLineStart = false;
    if (directive)
        return scanDirective();

    const char c = m_source[m_pos];
    if (std::isdigit(static_cast<unsigned char>(c)))
        return scanNumber();
    if (isIdentifierStart(c))
        return scanIdentifier();
    if (c == '"')
        return scanString();

    // '-' is a token of its own, so number tokens carry no sign and ExpressionParser applies it.
    static constexpr std::string_view punctuators = ",|(){}-";
    if (punctuators.find(c) != std::string_view::npos) {
        ++m_pos;
        return Token{Token::Kind::kPunctuator, std::string(1, c), {}, 0, m_line};
    }

    char shown[16];
    if (std::isprint(static_cast<unsigned char>(c)))
        std::snprintf(shown, sizeof shown, "'%c'", c);
    else
        std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(c));
    fail(m_line, std::string("unexpected character ") + shown);
}

Token Lexer::scanDirective()
{
    Token token{Token::Kind::kDirective, {}, {}, 0, m_line};
    ++m_pos;
    while (peekChar() == ' ' || peekChar() == '\t')
        ++m_pos;
    while (isIdentifierChar(peekChar()))
        token.text += m_source[m_pos++];
    // The newline stays unread, so that skipBlanksAndComments() counts it and marks the next
    // line's start.
    const std::size_t end = m_source.find('\n', m_pos);
    const std::size_t stop = end == std::string_view::npos ? m_source.size() : end;
    token.directiveText = std::string(m_source.substr(m_pos, stop - m_pos));
    m_pos = stop;
    return token;
}

Token Lexer::scanNumber()
{
    Token token{Token::Kind::kNumber, {}, {}, 0, m_line};
    const std::size_t start = m_pos;
    int base = 10;
    if (peekChar() == '0' && (peekChar(1) == 'x' || peekChar(1) == 'X')) {
        base = 16;
        m_pos += 2;
    }
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (digitValue(peekChar()) < base) {
        value = value * base + digitValue(m_source[m_pos++]);
        ++digits;
        // Checking after each digit keeps the 64-bit value from wrapping: it is at most 0xFFFFFFFF
        // before a step, and times 16 plus 15 still fits.
        if (value > 0xFFFFFFFFu)
            fail(m_line, "number does not fit in 32 bits");
    }
    while (peekChar() == 'L' || peekChar() == 'l' || peekChar() == 'U' || peekChar() == 'u')
        ++m_pos;
    token.text = std::string(m_source.substr(start, m_pos - start));
    // Catches "0x" without digits and a number running into letters, such as "12ab".
    if (digits == 0 || isIdentifierChar(peekChar()))
        fail(m_line, "malformed number '" + token.text + "'");
    token.number = static_cast<std::uint32_t>(value);
    return token;
}

Token Lexer::scanIdentifier()
{
    Token token{Token::Kind::kIdentifier, {}, {}, 0, m_line};
    while (isIdentifierChar(peekChar()))
        token.text += m_source[m_pos++];
    return token;
}

Token Lexer::scanString()
{
    Token token{Token::Kind::kString, {}, {}, 0, m_line};
    ++m_pos;
    for (;;) {
        const char c = peekChar();
        // A string must close on its own line; the position test tells the end of the text from a
        // NUL inside it.
        if (m_pos >= m_source.size() || c == '\n')
            fail(token.line, "unterminated string");
        ++m_pos;
        if (c == '"') {
            // The resource compiler writes a quote inside a string as two quotes.
            if (peekChar() != '"')
                return token;
            // "a""b" therefore yields a"b as one string.
            ++m_pos;
            token.text += '"';
        } else if (c == '\\') {
            const char escaped = peekChar();
            if (m_pos >= m_source.size() || escaped == '\n')
                fail(token.line, "unterminated string");
            ++m_pos;
            switch (escaped) {
            case 'n':
                token.text += '\n';
                break;
            case 't':
                token.text += '\t';
                break;
            case '\\':
                token.text += '\\';
                break;
            case '"':
                token.text += '"';
                break;
            default:
                // A path in a string must double its backslashes, or it fails here or picks up a
                // tab or newline.
                fail(m_line, std::string("unknown escape sequence '\\") + escaped + "'");
            }
        } else {
            token.text += c;
        }
    }
}

}  // namespace rc
