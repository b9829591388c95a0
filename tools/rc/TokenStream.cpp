/*
 * Feeds a parser the lexer's tokens one at a time, holding the upcoming one in m_current so that
 * it can be tested before it is taken. The at- tests only look; the accept and expect calls take a
 * fitting token through next(), except expectEnd(), which leaves it in place. A failed expectation
 * goes through failExpected() to fail(), which throws a CompileError at the line of the token
 * still waiting.
 */
#include "TokenStream.h"

#include "CompileError.h"

namespace rc {

namespace {

std::string describe(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::kEnd:
        return "end of file";
    case Token::Kind::kString:
        return "string \"" + token.text + "\"";
    case Token::Kind::kDirective:
        return "#" + token.text;
    default:
        return "'" + token.text + "'";
    }
}

}  // namespace

// m_lexer is declared before m_current, so it is already set up when the first token is scanned.
TokenStream::TokenStream(Lexer lexer) : m_lexer(std::move(lexer)), m_current(m_lexer.scan()) {}

Token TokenStream::next()
{
    Token token = std::move(m_current);
    // At the end the token is put back instead of scanning further, so repeated calls keep
    // returning kEnd.
    if (token.kind != Token::Kind::kEnd)
        m_current = m_lexer.scan();
    else
        m_current = token;
    return token;
}

bool TokenStream::atIdentifier(std::string_view word) const
{
    return m_current.kind == Token::Kind::kIdentifier && m_current.text == word;
}

bool TokenStream::atPunctuator(char c) const
{
    return m_current.kind == Token::Kind::kPunctuator && m_current.text[0] == c;
}

bool TokenStream::acceptPunctuator(char c)
{
    if (!atPunctuator(c))
        return false;
    next();
    return true;
}

void TokenStream::expectPunctuator(char c)
{
    if (!acceptPunctuator(c))
        failExpected(std::string("'") + c + "'");
}

std::string TokenStream::expectIdentifier(std::string_view what)
{
    if (m_current.kind != Token::Kind::kIdentifier)
        failExpected(what);
    return next().text;
}

std::string TokenStream::expectString(std::string_view what)
{
    if (m_current.kind != Token::Kind::kString)
        failExpected(what);
    return next().text;
}

void TokenStream::expectEnd()
{
    if (m_current.kind != Token::Kind::kEnd)
        failExpected("end of line");
}

void TokenStream::fail(const std::string& message) const
{
    throw CompileError(fileName(), m_current.line, message);
}

void TokenStream::failExpected(std::string_view what) const
{
    fail("expected " + std::string(what) + ", found " + describe(m_current));
}

}  // namespace rc
