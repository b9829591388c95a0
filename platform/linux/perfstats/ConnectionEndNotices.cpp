#include "platform/linux/perfstats/ConnectionEndNotices.h"

#include <linux/filter.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "platform/linux/perfstats/FileSharingTraffic.h"

namespace platform {
namespace {

// A notice of the end of one socket is some 400 bytes.
constexpr std::size_t kDatagramSize = 8 * 1024;
// The kernel takes filter programs of at most this many instructions.
constexpr std::size_t kMaximumFilterLength = 4096;

// A filter program for the socket that keeps only the notices of sockets with one
// of the ports, local or remote, so that the kernel queues no others: on a busy
// machine they would take the room of those wanted. Each notice is a datagram of
// its own, and the ports lie at fixed places in it, in network order as the
// filter loads them. Empty when the program would be too long.
std::vector<sock_filter> portFilter(const std::vector<std::uint16_t>& ports)
{
    constexpr std::uint32_t kPortsAt = NLMSG_HDRLEN + offsetof(inet_diag_msg, id);
    constexpr std::uint32_t kKeep = 0xffff'ffff;
    std::vector<sock_filter> program;
    for (const std::uint32_t portAt : {kPortsAt + std::uint32_t(offsetof(inet_diag_sockid, idiag_sport)),
                                       kPortsAt + std::uint32_t(offsetof(inet_diag_sockid, idiag_dport))}) {
        program.push_back(BPF_STMT(BPF_LD | BPF_H | BPF_ABS, portAt));
        // On a match the next instruction keeps the notice; otherwise it is skipped.
        for (const std::uint16_t port : ports) {
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, port, 0, 1));
            program.push_back(BPF_STMT(BPF_RET | BPF_K, kKeep));
        }
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, 0));
    if (program.size() > kMaximumFilterLength)
        program.clear();
    return program;
}

}  // namespace

ConnectionEndNotices::ConnectionEndNotices(std::vector<std::uint16_t> ports) : m_ports(std::move(ports))
{
    if (m_ports.empty())
        return;
    m_socket.reset(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_SOCK_DIAG));
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1u << (SKNLGRP_INET_TCP_DESTROY - 1) | 1u << (SKNLGRP_INET6_TCP_DESTROY - 1);
    // Without the filter, the notices are sorted here.
    std::vector<sock_filter> filter = portFilter(m_ports);
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (m_socket.isOpen() && !filter.empty())
        ::setsockopt(m_socket.get(), SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program);
    if (!m_socket.isOpen() || ::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        m_socket.reset();
    m_datagram.resize(kDatagramSize);
}

void ConnectionEndNotices::take(std::vector<FileSharingConnection>& ended)
{
    if (!m_socket.isOpen())
        return;
    for (;;) {
        const ssize_t received = ::recv(m_socket.get(), m_datagram.data(), m_datagram.size(), MSG_TRUNC);
        if (received < 0) {
            // The kernel drops notices it has no room for, and says so once; those are lost.
            if (errno == EINTR || errno == ENOBUFS)
                continue;
            return;
        }
        if (static_cast<std::size_t>(received) > m_datagram.size())
            continue;
        m_notices.clear();
        // The kernel sends its notices unasked, with sequence number 0.
        const auto datagram = std::span<const std::byte>(m_datagram).first(static_cast<std::size_t>(received));
        FileSharingTraffic::parseReply(datagram, 0, m_notices);
        std::ranges::copy_if(m_notices, std::back_inserter(ended),
                             [this](const FileSharingConnection& connection) { return isWanted(connection); });
    }
}

bool ConnectionEndNotices::isWanted(const FileSharingConnection& connection) const
{
    inet_diag_sockid id;
    std::memcpy(&id, connection.socketId.data(), sizeof id);
    const std::uint16_t local = ntohs(id.idiag_sport);
    const std::uint16_t remote = ntohs(id.idiag_dport);
    return std::ranges::any_of(m_ports, [&](std::uint16_t port) { return port == local || port == remote; });
}

}  // namespace platform
