/*
 * Sets up a real TCP connection over loopback with both ends in one process, and moves exact
 * numbers of bytes through it in either direction. The constructor listens, connects and accepts
 * in turn; if a step fails it returns early, and isConnected() is then false. Both ends end up
 * non-blocking, because a single thread drives them together through poll. Closed descriptors are
 * set back to -1, so the closing methods can be called in any order and more than once.
 */
#include "LoopbackConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// A stalled transfer gives up after this; a working one never comes near it.
constexpr int kStallTimeoutMs = 10000;

// Resetting the descriptor keeps a second call from closing a number that the system has since
// given to another file.
void closeSocket(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Moves count bytes from sender to receiver, both non-blocking, without needing
// the socket buffers to hold them all. Every round moves data or ends on the timeout.
bool transfer(int sender, int receiver, std::size_t count)
{
    // One buffer serves both directions. The received bytes overwrite it, which does no harm as
    // only the counts matter.
    std::vector<char> buffer(64 * 1024, 'x');
    std::size_t sent = 0, received = 0;
    while (received < count) {
        // Once everything is sent the sender is polled for no events; a writable socket would
        // otherwise wake poll at once, round after round. Errors and hang-ups are reported even
        // so.
        pollfd fds[2] = {{sender, static_cast<short>(sent < count ? POLLOUT : 0), 0}, {receiver, POLLIN, 0}};
        if (::poll(fds, 2, kStallTimeoutMs) <= 0)
            return false;
        if (fds[0].revents & POLLOUT) {
            // The cap keeps the total exact: for 100000 bytes at most 65536 go out first, and
            // never more than the rest after that. MSG_NOSIGNAL turns a broken connection into an
            // error return instead of a SIGPIPE that would end the test.
            const ssize_t n = ::send(sender, buffer.data(), std::min(buffer.size(), count - sent), MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN)
                return false;
            sent += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::recv(receiver, buffer.data(), buffer.size(), 0);
            // Zero means that the other end has closed before all the bytes came.
            if (n == 0 || (n < 0 && errno != EAGAIN))
                return false;
            received += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        if (fds[0].revents & (POLLERR | POLLHUP) || fds[1].revents & (POLLERR | POLLHUP))
            return false;
    }
    return received == count;
}

}  // namespace

LoopbackConnection::LoopbackConnection(Family family, std::uint16_t port)
{
    sockaddr_storage address{};
    socklen_t length;
    const int domain = family == Family::kIpv4 ? AF_INET : AF_INET6;
    if (family == Family::kIpv4) {
        *reinterpret_cast<sockaddr_in*>(&address) = loopbackAddress(port);
        length = sizeof(sockaddr_in);
    } else {
        auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&address);
        ipv6->sin6_family = AF_INET6;
        ::inet_pton(AF_INET6, "::ffff:127.0.0.1", &ipv6->sin6_addr);
        ipv6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    }

    m_listener = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return;
    // A port given again may still have a closed connection of its last use waiting.
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (family == Family::kIpv6Mapped) {
        const int off = 0;
        ::setsockopt(m_listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    // getsockname writes the bound address back, so with port 0 it now holds the port the kernel
    // chose, and the connect below uses it.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(family == Family::kIpv4 ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                           : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);

    // Over loopback the handshake is over when connect returns, so accept finds it queued.
    m_client = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_client < 0 || ::connect(m_client, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        closeSocket(m_client);
        return;
    }
    // The server side is non-blocking from the start. The client is switched only now, because its
    // connect had to block until the handshake was done.
    m_server = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (m_server < 0 || !setNonBlocking(m_client))
        close();
}

LoopbackConnection::~LoopbackConnection()
{
    close();
    closeSocket(m_listener);
}

sockaddr_in loopbackAddress(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Stays 0 if the kernel gives no cookie, for example for a descriptor of -1.
std::uint64_t socketCookie(int fd)
{
    std::uint64_t cookie = 0;
    socklen_t length = sizeof cookie;
    ::getsockopt(fd, SOL_SOCKET, SO_COOKIE, &cookie, &length);
    return cookie;
}

std::uint64_t LoopbackConnection::serverCookie() const
{
    return socketCookie(m_server);
}

std::uint64_t LoopbackConnection::clientCookie() const
{
    return socketCookie(m_client);
}

bool LoopbackConnection::clientSends(std::size_t count)
{
    return isConnected() && transfer(m_client, m_server, count);
}

bool LoopbackConnection::serverSends(std::size_t count)
{
    return isConnected() && transfer(m_server, m_client, count) && transfer(m_client, m_server, 1);
}

void LoopbackConnection::close()
{
    closeSocket(m_server);
    closeSocket(m_client);
}

void LoopbackConnection::clientCloses()
{
    closeSocket(m_client);
}

void LoopbackConnection::closeListener()
{
    closeSocket(m_listener);
}
