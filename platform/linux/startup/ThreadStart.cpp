#include "platform/linux/startup/ThreadStart.h"

#include <unistd.h>

#include <cerrno>

#include "platform/linux/posix/ChildWatch.h"

namespace platform {

int threadStartError()
{
    // The child shares this process's memory until it ends, at once.
    const pid_t child = ::vfork();
    if (child == 0)
        ::_exit(0);
    if (child < 0)
        return errno;
    ChildWatch::reap(child);
    return 0;
}

}  // namespace platform
