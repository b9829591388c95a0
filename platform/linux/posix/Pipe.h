#pragma once
#include <optional>

#include "platform/linux/posix/FileDescriptor.h"

namespace platform {

// A pipe's two ends, each closed when it goes.
struct Pipe {
    FileDescriptor readEnd;
    FileDescriptor writeEnd;

    // As pipe2 with the flags (O_CLOEXEC, O_NONBLOCK); none when the process is
    // out of descriptors.
    static std::optional<Pipe> open(int flags);
};

}  // namespace platform
