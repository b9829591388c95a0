#include "platform/linux/logind/PolkitTextAgent.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

// The agent says it is ready by closing its end of the pipe once it has
// registered with polkit; one that takes longer is not waited for.
constexpr int kReadyTimeoutMs = 5'000;
// How long an agent asked to end is given before it is killed.
constexpr int kEndTimeoutMs = 1'000;

void waitUntilClosed(int descriptor)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        pollfd state{descriptor, POLLIN, 0};
        const int ready = poll(&state, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        char byte;
        if (read(descriptor, &byte, 1) <= 0)
            return;
    }
}

// Whether the child ends within the bound; false at once where the kernel
// cannot say (no pidfds).
bool endsWithin(pid_t pid, int timeoutMs)
{
    const int processFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (processFd < 0)
        return false;
    pollfd state{processFd, POLLIN, 0};
    int ready;
    do
        ready = poll(&state, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    close(processFd);
    return ready > 0;
}

}  // namespace

PolkitTextAgent::PolkitTextAgent()
{
    int ready[2];
    if (pipe(ready) != 0)
        return;
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    const std::string process = std::to_string(getpid());
    const std::string notify = std::to_string(ready[1]);
    // --fallback leaves an agent that the session already has in charge.
    const char* arguments[] = {"pkttyagent",   "--process",  process.c_str(), "--notify-fd",
                               notify.c_str(), "--fallback", nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, "pkttyagent", nullptr, nullptr, const_cast<char* const*>(arguments), environ);
    close(ready[1]);
    if (spawned == 0) {
        m_pid = pid;
        waitUntilClosed(ready[0]);
    }
    close(ready[0]);
}

PolkitTextAgent::~PolkitTextAgent()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // An agent of a background job stops as it reads the terminal, and a stopped
    // process acts on no signal but SIGKILL until it goes on.
    kill(m_pid, SIGCONT);
    if (!endsWithin(m_pid, kEndTimeoutMs))
        kill(m_pid, SIGKILL);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
}

}  // namespace platform
