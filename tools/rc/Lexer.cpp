#include "Lexer.h"

#include <cctype>
#include <cstdio>

#include "CompileError.h"

namespace rc {

namespace {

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
    return 99;
}

}  // namespace

Lexer::Lexer(std::string_view source, std::string fileName, int firstLine)
    : source_(source), fileName_(std::move(fileName)), line_(firstLine)
{
}

char Lexer::peekChar(std::size_t ahead) const
{
    return pos_ + ahead < source_.size() ? source_[pos_ + ahead] : '\0';
}

void Lexer::fail(int line, const std::string& message) const
{
    throw CompileError(fileName_, line, message);
}

void Lexer::skipBlanksAndComments()
{
    while (pos_ < source_.size()) {
        const char c = source_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
            atLineStart_ = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '/' && peekChar(1) == '/') {
            while (pos_ < source_.size() && source_[pos_] != '\n')
                ++pos_;
        } else if (c == '/' && peekChar(1) == '*') {
            const int startLine = line_;
            pos_ += 2;
            while (!(peekChar() == '*' && peekChar(1) == '/')) {
                if (pos_ >= source_.size())
                    fail(startLine, "unterminated comment");
                if (source_[pos_] == '\n')
                    ++line_;
                ++pos_;
            }
            pos_ += 2;
        } else {
            return;
        }
    }
}

Token Lexer::scan()
{
    skipBlanksAndComments();
    if (pos_ >= source_.size())
        return Token{Token::Kind::End, {}, {}, 0, line_};

    const bool directive = atLineStart_ && source_[pos_] == '#';
    atLineStart_ = false;
    if (directive)
        return scanDirective();

    const char c = source_[pos_];
    if (std::isdigit(static_cast<unsigned char>(c)))
        return scanNumber();
    if (isIdentifierStart(c))
        return scanIdentifier();
    if (c == '"')
        return scanString();

    static constexpr std::string_view punctuators = ",|(){}-";
    if (punctuators.find(c) != std::string_view::npos) {
        ++pos_;
        return Token{Token::Kind::Punctuator, std::string(1, c), {}, 0, line_};
    }

    char shown[16];
    if (std::isprint(static_cast<unsigned char>(c)))
        std::snprintf(shown, sizeof shown, "'%c'", c);
    else
        std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(c));
    fail(line_, std::string("unexpected character ") + shown);
}

Token Lexer::scanDirective()
{
    Token token{Token::Kind::Directive, {}, {}, 0, line_};
    ++pos_;
    while (peekChar() == ' ' || peekChar() == '\t')
        ++pos_;
    while (isIdentifierChar(peekChar()))
        token.text += source_[pos_++];
    const std::size_t end = source_.find('\n', pos_);
    const std::size_t stop = end == std::string_view::npos ? source_.size() : end;
    token.directiveText = std::string(source_.substr(pos_, stop - pos_));
    pos_ = stop;
    return token;
}

Token Lexer::scanNumber()
{
    Token token{Token::Kind::Number, {}, {}, 0, line_};
    const std::size_t start = pos_;
    int base = 10;
    if (peekChar() == '0' && (peekChar(1) == 'x' || peekChar(1) == 'X')) {
        base = 16;
        pos_ += 2;
    }
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (digitValue(peekChar()) < base) {
        value = value * base + digitValue(source_[pos_++]);
        ++digits;
        if (value > 0xFFFFFFFFu)
            fail(line_, "number does not fit in 32 bits");
    }
    while (peekChar() == 'L' || peekChar() == 'l' || peekChar() == 'U' || peekChar() == 'u')
        ++pos_;
    token.text = std::string(source_.substr(start, pos_ - start));
    if (digits == 0 || isIdentifierChar(peekChar()))
        fail(line_, "malformed number '" + token.text + "'");
    token.number = static_cast<std::uint32_t>(value);
    return token;
}

Token Lexer::scanIdentifier()
{
    Token token{Token::Kind::Identifier, {}, {}, 0, line_};
    while (isIdentifierChar(peekChar()))
        token.text += source_[pos_++];
    return token;
}

Token Lexer::scanString()
{
    Token token{Token::Kind::String, {}, {}, 0, line_};
    ++pos_;
    for (;;) {
        const char c = peekChar();
        if (pos_ >= source_.size() || c == '\n')
            fail(token.line, "unterminated string");
        ++pos_;
        if (c == '"') {
            // The resource compiler writes a quote inside a string as two quotes.
            if (peekChar() != '"')
                return token;
            ++pos_;
            token.text += '"';
        } else if (c == '\\') {
            const char escaped = peekChar();
            if (pos_ >= source_.size() || escaped == '\n')
                fail(token.line, "unterminated string");
            ++pos_;
            switch (escaped) {
            case 'n': token.text += '\n'; break;
            case 't': token.text += '\t'; break;
            case '\\': token.text += '\\'; break;
            case '"': token.text += '"'; break;
            default: fail(line_, std::string("unknown escape sequence '\\") + escaped + "'");
            }
        } else {
            token.text += c;
        }
    }
}

}  // namespace rc
