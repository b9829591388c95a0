#include "platform/linux/perfstats/FileSharingTraffic.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

// The kernel's numbers for the TCP states; its headers for user space leave them unnamed.
constexpr std::uint32_t kTcpEstablished = 1;
constexpr std::uint32_t kTcpListen = 10;

constexpr std::size_t kRequestPrefix = NLMSG_HDRLEN + sizeof(inet_diag_req_v2);
constexpr std::size_t kOpSize = sizeof(inet_diag_bc_op);
// The kernel makes its dump datagrams no larger than this.
constexpr std::size_t kDatagramSize = 32 * 1024;

// A filter program for the kernel: accept a socket whose local port is one of the
// ports. Per port, "port >= p and port <= p" (the oldest comparisons the kernel
// has); the ports are joined by the kernel's "or": a jump that skips the rest on a
// match and whose fall-through keeps the next port's test reachable.
std::vector<inet_diag_bc_op> portFilter(const std::vector<std::uint16_t>& ports)
{
    constexpr std::size_t kPortTest = 4 * kOpSize;
    constexpr std::size_t kPortBlock = kPortTest + kOpSize;
    const std::size_t length = ports.size() * kPortBlock - kOpSize;
    std::vector<inet_diag_bc_op> program;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const bool last = i + 1 == ports.size();
        const std::size_t remaining = length - i * kPortBlock;
        // Failing the last port's test jumps past the end, which rejects the socket.
        const auto onMismatch = [&](std::size_t at, std::size_t next) {
            return static_cast<std::uint16_t>(last ? remaining - at + kOpSize : next);
        };
        program.push_back({INET_DIAG_BC_S_GE, 2 * kOpSize, onMismatch(0, kPortBlock)});
        program.push_back({0, 0, ports[i]});
        program.push_back({INET_DIAG_BC_S_LE, 2 * kOpSize, onMismatch(2 * kOpSize, kPortBlock - 2 * kOpSize)});
        program.push_back({0, 0, ports[i]});
        if (!last)
            program.push_back({INET_DIAG_BC_JMP, kOpSize, static_cast<std::uint16_t>(remaining - kPortTest)});
    }
    return program;
}

// One socket of the answer; false when the message is malformed.
bool appendConnection(std::span<const std::byte> payload, std::vector<TcpConnectionBytes>& connections)
{
    inet_diag_msg message;
    const std::size_t attributesOffset = NLMSG_ALIGN(sizeof message);
    if (payload.size() < attributesOffset)
        return false;
    std::memcpy(&message, payload.data(), sizeof message);
    const std::uint64_t cookie =
        message.id.idiag_cookie[0] | (std::uint64_t(message.id.idiag_cookie[1]) << 32);

    std::span<const std::byte> attributes = payload.subspan(attributesOffset);
    while (attributes.size() >= sizeof(rtattr)) {
        rtattr attribute;
        std::memcpy(&attribute, attributes.data(), sizeof attribute);
        if (attribute.rta_len < sizeof attribute || attribute.rta_len > attributes.size())
            return false;
        if (attribute.rta_type == INET_DIAG_INFO) {
            const std::span<const std::byte> data =
                attributes.subspan(RTA_LENGTH(0), attribute.rta_len - RTA_LENGTH(0));
            // Kernels before 4.2 have no byte counters; such a connection cannot be measured.
            constexpr std::size_t kNeeded =
                offsetof(tcp_info, tcpi_bytes_received) + sizeof(tcp_info::tcpi_bytes_received);
            if (data.size() >= kNeeded) {
                tcp_info info{};
                std::memcpy(&info, data.data(), std::min(data.size(), sizeof info));
                connections.push_back({cookie, info.tcpi_bytes_received, info.tcpi_bytes_acked});
            }
            return true;
        }
        const std::size_t step = RTA_ALIGN(attribute.rta_len);
        if (step >= attributes.size())
            break;
        attributes = attributes.subspan(step);
    }
    return true;
}

}  // namespace

FileSharingTraffic::FileSharingTraffic(std::vector<std::uint16_t> localPorts)
{
    if (localPorts.size() > kMaximumPorts)
        throw std::invalid_argument("FileSharingTraffic: too many ports");
    std::ranges::sort(localPorts);
    localPorts.erase(std::unique(localPorts.begin(), localPorts.end()), localPorts.end());
    m_hasPorts = !localPorts.empty();
    if (!m_hasPorts)
        return;

    const std::vector<inet_diag_bc_op> program = portFilter(localPorts);
    const rtattr filter{static_cast<unsigned short>(RTA_LENGTH(program.size() * kOpSize)), INET_DIAG_REQ_BYTECODE};
    m_request.resize(kRequestPrefix + RTA_LENGTH(program.size() * kOpSize));
    std::memcpy(m_request.data() + kRequestPrefix, &filter, sizeof filter);
    std::memcpy(m_request.data() + kRequestPrefix + RTA_LENGTH(0), program.data(), program.size() * kOpSize);
    m_datagram.resize(kDatagramSize);

    // Non-blocking: the kernel queues each part of its answer before recv returns,
    // so an empty queue means something is wrong, and the probe's thread must not hang on it.
    m_socket = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_SOCK_DIAG);
}

FileSharingTraffic::~FileSharingTraffic()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool FileSharingTraffic::query(std::vector<TcpConnectionBytes>& connections)
{
    connections.clear();
    if (!m_hasPorts)
        return true;
    if (m_socket < 0)
        return false;
    // Listing connections makes the kernel walk its whole connection table, listing
    // listeners only the far smaller table of those. A connection has the family of
    // the listener that accepted it, so where nothing of a family listens on the
    // ports there is nothing of that family to list.
    for (const std::uint8_t family : {AF_INET, AF_INET6}) {
        m_listeners.clear();
        if (!queryFamily(family, kTcpListen, m_listeners)
            || (!m_listeners.empty() && !queryFamily(family, kTcpEstablished, connections))) {
            connections.clear();
            return false;
        }
    }
    return true;
}

bool FileSharingTraffic::queryFamily(std::uint8_t family, std::uint32_t state,
                                     std::vector<TcpConnectionBytes>& connections)
{
    const std::uint32_t sequence = ++m_sequence;
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(m_request.size());
    header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header.nlmsg_seq = sequence;
    inet_diag_req_v2 request{};
    request.sdiag_family = family;
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    request.idiag_states = 1u << state;
    std::memcpy(m_request.data(), &header, sizeof header);
    std::memcpy(m_request.data() + NLMSG_HDRLEN, &request, sizeof request);

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent;
    do {
        sent = ::sendto(m_socket, m_request.data(), m_request.size(), 0, reinterpret_cast<sockaddr*>(&kernel),
                        sizeof kernel);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(m_request.size()))
        return false;

    // Parts of an answer that was given up on are skipped by their sequence number.
    for (;;) {
        const ssize_t received = ::recv(m_socket, m_datagram.data(), m_datagram.size(), MSG_TRUNC);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0 || static_cast<std::size_t>(received) > m_datagram.size())
            return false;
        const auto datagram = std::span<const std::byte>(m_datagram).first(static_cast<std::size_t>(received));
        switch (parseReply(datagram, sequence, connections)) {
        case ReplyStatus::More:
            break;
        case ReplyStatus::Done:
            return true;
        case ReplyStatus::Failed:
            return false;
        }
    }
}

FileSharingTraffic::ReplyStatus FileSharingTraffic::parseReply(std::span<const std::byte> datagram,
                                                               std::uint32_t sequence,
                                                               std::vector<TcpConnectionBytes>& connections)
{
    std::size_t offset = 0;
    while (datagram.size() - offset >= sizeof(nlmsghdr)) {
        nlmsghdr header;
        std::memcpy(&header, datagram.data() + offset, sizeof header);
        const std::size_t length = header.nlmsg_len;
        if (length < NLMSG_HDRLEN || length > datagram.size() - offset)
            return ReplyStatus::Failed;
        if (header.nlmsg_seq == sequence) {
            if (header.nlmsg_type == NLMSG_DONE)
                return ReplyStatus::Done;
            if (header.nlmsg_type == NLMSG_ERROR)
                return ReplyStatus::Failed;
            if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY
                && !appendConnection(datagram.subspan(offset + NLMSG_HDRLEN, length - NLMSG_HDRLEN), connections))
                return ReplyStatus::Failed;
        }
        const std::size_t step = NLMSG_ALIGN(length);
        if (step >= datagram.size() - offset)
            break;
        offset += step;
    }
    return ReplyStatus::More;
}

}  // namespace platform
