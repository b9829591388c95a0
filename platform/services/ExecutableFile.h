#pragma once
#include <string>

namespace platform {

// Where the running program's executable file is.
class ExecutableFile {
public:
    virtual ~ExecutableFile() = default;
    // Its full path; empty when it cannot be told.
    virtual std::string path() = 0;
};

}  // namespace platform
