#pragma once
#include <chrono>
#include <optional>
#include <sys/types.h>

#include "platform/linux/posix/FileDescriptor.h"

namespace platform {

// A child process watched through its pidfd, which becomes readable when the
// child ends. Kernels before 5.3 give none: a caller then asks after the child
// now and then instead.
class ChildWatch final {
public:
    explicit ChildWatch(pid_t pid);

    bool watching() const { return m_processFd.isOpen(); }
    // Whether the child ends before the deadline; false at once when not watching.
    // The child is not reaped.
    bool endsBefore(std::chrono::steady_clock::time_point deadline) const;
    // The pidfd, for an event loop to watch; the object watches no more.
    FileDescriptor takeProcessFd() { return std::move(m_processFd); }

    // Waits for the child to end, however many signals come meanwhile, and
    // returns its wait status; none when it cannot be had: the child is not
    // ours, or the kernel reaped it itself (where SIGCHLD is ignored).
    static std::optional<int> reap(pid_t pid);

private:
    FileDescriptor m_processFd;
};

}  // namespace platform
