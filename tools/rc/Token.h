#pragma once
#include <cstdint>
#include <string>

namespace rc {

// One lexical element of a resource script or header.
struct Token {
    enum class Kind { kIdentifier, kNumber, kString, kPunctuator, kDirective, kEnd };

    Kind kind = Kind::kEnd;
    std::string text;           // identifier, punctuator, decoded string or directive name
    std::string directiveText;  // what follows a directive's name on its line
    std::uint32_t number = 0;
    int line = 0;
};

}  // namespace rc
