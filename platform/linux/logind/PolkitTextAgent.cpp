#include "platform/linux/logind/PolkitTextAgent.h"

#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <unistd.h>

#include "platform/linux/posix/ChildWatch.h"
#include "platform/linux/posix/DeadlinePoll.h"
#include "platform/linux/posix/Pipe.h"

extern char** environ;

namespace platform {
namespace {

// The agent says it is ready by closing its end of the pipe once it has
// registered with polkit; one that takes longer is not waited for.
constexpr std::chrono::milliseconds kReadyTimeout{5'000};
// How long an agent asked to end is given before it is killed.
constexpr std::chrono::milliseconds kEndTimeout{1'000};

void waitUntilClosed(const FileDescriptor& readEnd)
{
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    char byte;
    while (readableBefore(readEnd.get(), deadline) && read(readEnd.get(), &byte, 1) > 0) {}
}

}  // namespace

PolkitTextAgent::PolkitTextAgent()
{
    // The agent inherits the write end; the read end stays ours.
    std::optional<Pipe> ready = Pipe::open(0);
    if (!ready)
        return;
    fcntl(ready->readEnd.get(), F_SETFD, FD_CLOEXEC);
    const std::string process = std::to_string(getpid());
    const std::string notify = std::to_string(ready->writeEnd.get());
    // --fallback leaves an agent that the session already has in charge.
    const char* arguments[] = {"pkttyagent",   "--process",  process.c_str(), "--notify-fd",
                               notify.c_str(), "--fallback", nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, "pkttyagent", nullptr, nullptr, const_cast<char* const*>(arguments), environ);
    ready->writeEnd.reset();
    if (spawned == 0) {
        m_pid = pid;
        waitUntilClosed(ready->readEnd);
    }
}

PolkitTextAgent::~PolkitTextAgent()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // An agent of a background job stops as it reads the terminal, and a stopped
    // process acts on no signal but SIGKILL until it goes on.
    kill(m_pid, SIGCONT);
    // Without a pidfd there is no telling whether it would end in time.
    if (!ChildWatch(m_pid).endsBefore(std::chrono::steady_clock::now() + kEndTimeout))
        kill(m_pid, SIGKILL);
    ChildWatch::reap(m_pid);
}

}  // namespace platform
