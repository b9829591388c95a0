#pragma once
#include "platform/services/ExecutableFile.h"

namespace platform {

// The executable the kernel started, as /proc/self/exe links to it.
class ProcSelfExecutable final : public ExecutableFile {
public:
    std::string path() override;
};

}  // namespace platform
