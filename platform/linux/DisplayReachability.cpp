#include "platform/linux/DisplayReachability.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {
namespace {

// Waits until the descriptor can be read or the deadline passes.
bool readableBefore(int descriptor, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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

bool xDisplayAnswers(const std::string& name, std::chrono::milliseconds bound)
{
    if (name.empty())
        return false;
    // Name lookup, the TCP connect and the X handshake can each hang; a child
    // does them all, and is given up on when it takes too long.
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const pid_t child = fork();
    if (child < 0) {
        close(answer[0]);
        close(answer[1]);
        return false;
    }
    if (child == 0) {
        close(answer[0]);
        xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
        const char usable = xcb_connection_has_error(connection) == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t written = write(answer[1], &usable, 1);
        _exit(0);
    }
    close(answer[1]);
    char usable = 0;
    if (!readableBefore(answer[0], deadline) || read(answer[0], &usable, 1) != 1)
        usable = 0;
    close(answer[0]);
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return usable == 1;
}

bool waylandDisplayAnswers(const std::string& name, const std::string& runtimeDir)
{
    if (name.empty())
        return false;
    std::string path = name;
    if (name.front() != '/') {
        if (runtimeDir.empty())
            return false;
        path = runtimeDir + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socketDescriptor < 0)
        return false;
    // A compositor says nothing until spoken to: a socket that takes the
    // connection is one that listens.
    const int connected = connect(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const bool listening = connected == 0 || errno == EAGAIN || errno == EINPROGRESS;
    close(socketDescriptor);
    return listening;
}

}  // namespace platform
