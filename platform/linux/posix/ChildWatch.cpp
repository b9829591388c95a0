/*
 * Waits for a child's end by polling its pidfd, and collects its status with a blocking waitpid.
 */
#include "platform/linux/posix/ChildWatch.h"

#include <cerrno>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/posix/DeadlinePoll.h"

namespace platform {

ChildWatch::ChildWatch(pid_t pid) : m_processFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}

bool ChildWatch::endsBefore(std::chrono::steady_clock::time_point deadline) const
{
    // poll ignores a negative descriptor and would sleep until the deadline, so watching() has to
    // be asked first.
    return watching() && readableBefore(m_processFd.get(), deadline);
}

std::optional<int> ChildWatch::reap(pid_t pid)
{
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, 0) == pid)
            return status;
        if (errno != EINTR)
            return std::nullopt;
    }
}

}  // namespace platform
