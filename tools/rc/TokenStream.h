/*
 * Declares the token reader for parsers: they look at the upcoming token with peek() or the at-
 * tests, then take it with next(), acceptPunctuator() or an expect call.
 */
#pragma once
#include <string>
#include <string_view>

#include "Lexer.h"
#include "Token.h"

namespace rc {

// A lexer with one token of look-ahead and the expectations parsers share.
class TokenStream {
public:
    explicit TokenStream(Lexer lexer);

    // The reference is to the look-ahead slot itself, so taking a token changes what it shows.
    const Token& peek() const { return m_current; }
    Token next();

    bool atIdentifier(std::string_view word) const;
    bool atPunctuator(char c) const;
    bool acceptPunctuator(char c);
    void expectPunctuator(char c);
    std::string expectIdentifier(std::string_view what);
    std::string expectString(std::string_view what);
    void expectEnd();

    [[noreturn]] void fail(const std::string& message) const;
    [[noreturn]] void failExpected(std::string_view what) const;
    const std::string& fileName() const { return m_lexer.fileName(); }

private:
    Lexer m_lexer;
    Token m_current;
};

}  // namespace rc
