/*
 * Makes a pipe with pipe2, whose first descriptor is the read end, and gives both owners.
 */
#include "platform/linux/posix/Pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::optional<Pipe> Pipe::open(int flags)
{
    int ends[2];
    if (::pipe2(ends, flags) != 0)
        return std::nullopt;
    return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

}  // namespace platform
