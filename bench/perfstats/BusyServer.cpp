/*
 * Builds TCP load on loopback for the benchmarks: listening sockets, plus connections whose two
 * ends both live in this process. The constructor opens the listeners first, since connecting
 * needs the port the kernel gave the third one. Both ends of each connection then sit in one
 * queue, oldest first, which later openings rotate and the destructor closes.
 */
#include "BusyServer.h"

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// As many connections as the kernel lets wait (net.core.somaxconn).
constexpr int kBacklog = 4096;

int listenOn(int family, std::uint16_t port)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage storage{};
    socklen_t length;
    // On loopback only: nothing of this is for the network.
    if (family == AF_INET) {
        auto* address = reinterpret_cast<sockaddr_in*>(&storage);
        address->sin_family = AF_INET;
        address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address->sin_port = htons(port);
        length = sizeof *address;
    } else {
        auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
        address->sin6_family = AF_INET6;
        address->sin6_addr = in6addr_loopback;
        address->sin6_port = htons(port);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        length = sizeof *address;
    }
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, kBacklog) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

BusyServer::BusyServer(Serves serves, int unrelatedConnections)
{
    // Each connection takes two descriptors here.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // The soft limit may rise to the hard one without privileges; the default 1000 connections
    // need 2000 descriptors besides the listeners.
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    if (serves == Serves::kFiles) {
        m_listeners[0] = listenOn(AF_INET, 445);
        m_listeners[1] = listenOn(AF_INET6, 445);
        m_valid = m_listeners[0] >= 0 && m_listeners[1] >= 0;
    }
    // Port 0 lets the kernel pick a free port, read back below. Without kFiles the first two
    // entries stay -1, which the destructor skips.
    m_listeners[2] = listenOn(AF_INET, 0);
    m_valid = m_valid && m_listeners[2] >= 0;
    if (!m_valid)
        return;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(m_listeners[2], reinterpret_cast<sockaddr*>(&address), &length);
    m_unrelatedPort = ntohs(address.sin_port);
    for (int i = 0; i < unrelatedConnections && m_valid; ++i)
        m_valid = connectUnrelated();
}

BusyServer::~BusyServer()
{
    for (const int fd : m_connections)
        ::close(fd);
    for (const int fd : m_listeners) {
        if (fd >= 0)
            ::close(fd);
    }
}

void BusyServer::openUnrelatedConnection()
{
    // A failed opening closes nothing. Otherwise 2000 queued descriptors become 2002, then 2000
    // again; with none before, the new pair itself closes at once.
    if (!connectUnrelated())
        return;
    ::close(m_connections.front());
    m_connections.pop_front();
    ::close(m_connections.front());
    m_connections.pop_front();
}

bool BusyServer::connectUnrelated()
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_unrelatedPort);
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        return false;
    }
    // Client then server, always as a pair, because the rotation removes two entries from the
    // front. One thread can do both ends: connect returns once the kernel has queued the
    // connection, before accept4 runs.
    m_connections.push_back(client);
    m_connections.push_back(::accept4(m_listeners[2], nullptr, nullptr, SOCK_CLOEXEC));
    return true;
}
