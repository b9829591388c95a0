#pragma once
#include "platform/services/ExecutableFile.h"

namespace platform::fake {

// Tests run the program as if it had been installed or renamed elsewhere; it
// knows no executable until they say where it is.
class FakeExecutableFile final : public ExecutableFile {
public:
    std::string filePath;

    std::string path() override { return filePath; }
};

}  // namespace platform::fake
