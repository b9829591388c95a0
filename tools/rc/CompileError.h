#pragma once
#include <stdexcept>
#include <string>

namespace rc {

// A fault in an input file, reported as "file:line: message" so editors can jump to it.
class CompileError final : public std::runtime_error {
public:
    CompileError(const std::string& fileName, int line, const std::string& message)
        : std::runtime_error(fileName + ":" + std::to_string(line) + ": " + message)
    {
    }
};

}  // namespace rc
