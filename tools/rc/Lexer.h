#pragma once
#include <string>
#include <string_view>

#include "Token.h"

namespace rc {

// Splits resource-script text into tokens. A '#' starting a line makes the whole line one
// directive token, so callers decide which preprocessor lines they understand.
class Lexer {
public:
    Lexer(std::string_view source, std::string fileName, int firstLine = 1);

    Token scan();
    const std::string& fileName() const { return m_fileName; }

private:
    void skipBlanksAndComments();
    Token scanDirective();
    Token scanNumber();
    Token scanIdentifier();
    Token scanString();
    char peekChar(std::size_t ahead = 0) const;
    [[noreturn]] void fail(int line, const std::string& message) const;

    std::string_view m_source;
    std::string m_fileName;
    std::size_t m_pos = 0;
    int m_line;
    bool m_atLineStart = true;
};

}  // namespace rc
