#include "TokenStream.h"

#include "CompileError.h"

namespace rc {

namespace {

std::string describe(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::End: return "end of file";
    case Token::Kind::String: return "string \"" + token.text + "\"";
    case Token::Kind::Directive: return "#" + token.text;
    default: return "'" + token.text + "'";
    }
}

}  // namespace

TokenStream::TokenStream(Lexer lexer)
    : lexer_(std::move(lexer)), current_(lexer_.scan())
{
}

Token TokenStream::next()
{
    Token token = std::move(current_);
    if (token.kind != Token::Kind::End)
        current_ = lexer_.scan();
    else
        current_ = token;
    return token;
}

bool TokenStream::atIdentifier(std::string_view word) const
{
    return current_.kind == Token::Kind::Identifier && current_.text == word;
}

bool TokenStream::atPunctuator(char c) const
{
    return current_.kind == Token::Kind::Punctuator && current_.text[0] == c;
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
    if (current_.kind != Token::Kind::Identifier)
        failExpected(what);
    return next().text;
}

std::string TokenStream::expectString(std::string_view what)
{
    if (current_.kind != Token::Kind::String)
        failExpected(what);
    return next().text;
}

void TokenStream::expectEnd()
{
    if (current_.kind != Token::Kind::End)
        failExpected("end of line");
}

void TokenStream::fail(const std::string& message) const
{
    throw CompileError(fileName(), current_.line, message);
}

void TokenStream::failExpected(std::string_view what) const
{
    fail("expected " + std::string(what) + ", found " + describe(current_));
}

}  // namespace rc
