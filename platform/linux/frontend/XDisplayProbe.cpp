#include "platform/linux/frontend/XDisplayProbe.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "platform/linux/posix/ChildWatch.h"
#include "platform/linux/posix/DeadlinePoll.h"
#include "platform/linux/posix/Pipe.h"

namespace platform {

XDisplayProbe::XDisplayProbe(const std::string& name, std::chrono::milliseconds bound)
{
    if (name.empty())
        return;
    // Name lookup, the TCP connect and the X handshake can each hang; a child
    // does them all, and is given up on when it takes too long.
    std::optional<Pipe> answer = Pipe::open(O_CLOEXEC);
    if (!answer)
        return;
    std::optional<Pipe> hold = Pipe::open(O_CLOEXEC);
    if (!hold)
        return;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    m_child = fork();
    if (m_child < 0)
        m_forkError = errno;
    if (m_child == 0) {
        answer->readEnd.reset();
        hold->writeEnd.reset();
        xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
        const char usable = xcb_connection_has_error(connection) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t written = write(answer->writeEnd.get(), &usable, 1);
        // Holds the connection until released, or until the program is gone.
        char byte;
        while (read(hold->readEnd.get(), &byte, 1) < 0 && errno == EINTR) {}
        _exit(0);
    }
    answer->writeEnd.reset();
    m_hold = std::move(hold->writeEnd);
    char usable = 0;
    if (m_child > 0 && readableBefore(answer->readEnd.get(), deadline) && read(answer->readEnd.get(), &usable, 1) == 1)
        m_answered = usable == 1;
    if (!m_answered)
        letGo();
}

XDisplayProbe::~XDisplayProbe()
{
    letGo();
}

void XDisplayProbe::letGo()
{
    m_hold.reset();
    if (m_child <= 0)
        return;
    kill(m_child, SIGKILL);
    ChildWatch::reap(m_child);
    m_child = -1;
}

}  // namespace platform
