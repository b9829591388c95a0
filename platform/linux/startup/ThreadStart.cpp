#include "platform/linux/startup/ThreadStart.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int threadStartError()
{
    // The child shares this process's memory until it ends, at once.
    const pid_t child = ::vfork();
    if (child == 0)
        ::_exit(0);
    if (child < 0)
        return errno;
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
    return 0;
}

}  // namespace platform
