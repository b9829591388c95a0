#include "platform/linux/frontend/XDisplayProbe.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {
namespace {

// Waits until the descriptor can be read or the deadline passes.
bool readableBefore(int descriptor, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiting{descriptor, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace

XDisplayProbe::XDisplayProbe(const std::string& name, std::chrono::milliseconds bound)
{
    if (name.empty())
        return;
    // Name lookup, the TCP connect and the X handshake can each hang; a child
    // does them all, and is given up on when it takes too long.
    int answer[2];
    int hold[2];
    if (pipe2(answer, O_CLOEXEC) != 0)
        return;
    if (pipe2(hold, O_CLOEXEC) != 0) {
        close(answer[0]);
        close(answer[1]);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    m_child = fork();
    if (m_child < 0)
        m_forkError = errno;
    if (m_child == 0) {
        close(answer[0]);
        close(hold[1]);
        xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
        const char usable = xcb_connection_has_error(connection) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t written = write(answer[1], &usable, 1);
        // Holds the connection until let go, or until the program is gone.
        char byte;
        while (read(hold[0], &byte, 1) < 0 && errno == EINTR) {}
        _exit(0);
    }
    close(answer[1]);
    close(hold[0]);
    m_hold = hold[1];
    char usable = 0;
    if (m_child > 0 && readableBefore(answer[0], deadline) && read(answer[0], &usable, 1) == 1)
        m_answered = usable == 1;
    close(answer[0]);
    if (!m_answered)
        letGo();
}

XDisplayProbe::~XDisplayProbe()
{
    letGo();
}

void XDisplayProbe::letGo()
{
    if (m_hold >= 0)
        close(m_hold);
    m_hold = -1;
    if (m_child <= 0)
        return;
    kill(m_child, SIGKILL);
    while (waitpid(m_child, nullptr, 0) < 0 && errno == EINTR) {}
    m_child = -1;
}

}  // namespace platform
