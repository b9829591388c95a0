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

static_assert(sizeof(inet_diag_sockid) == FileSharingConnection::kSocketIdSize);

// The kernel's numbers for the TCP states; its headers for user space leave them unnamed.
enum TcpState : std::uint32_t {
    kEstablished = 1,
    kSynSent = 2,
    kSynReceived = 3,
    kFinWait1 = 4,
    kFinWait2 = 5,
    kClose = 7,
    kCloseWait = 8,
    kLastAck = 9,
    kListen = 10,
    kClosing = 11,
};

// Every state of a connection that can carry data or has just done so. A socket
// that has closed for good (time-wait) keeps no counters.
constexpr std::uint32_t kConnectionStates = 1u << kEstablished | 1u << kSynSent | 1u << kSynReceived | 1u << kFinWait1
    | 1u << kFinWait2 | 1u << kCloseWait | 1u << kLastAck | 1u << kClosing;

// The peer's FIN counts as a received byte; in these states it has come. A socket
// that has closed, as the kernel's notice of its end tells, may have had it: taking
// it as come loses at most a byte, where the other way the closing of an idle
// connection would count.
bool hasReceivedFin(std::uint8_t state)
{
    return state == kClose || state == kCloseWait || state == kLastAck || state == kClosing;
}

constexpr std::size_t kOpSize = sizeof(inet_diag_bc_op);
// The kernel makes its dump datagrams no larger than this.
constexpr std::size_t kDatagramSize = 32 * 1024;

struct PortTest {
    std::uint8_t atLeast;
    std::uint8_t atMost;
    std::uint16_t port;
};

// A filter program for the kernel: accept a socket that passes one of the tests.
// Per test, "port >= p and port <= p" (the oldest comparisons the kernel has);
// the tests are joined by the kernel's "or": a jump that skips the rest on a
// match and whose fall-through keeps the next test reachable.
std::vector<inet_diag_bc_op> portFilter(const std::vector<PortTest>& tests)
{
    constexpr std::size_t kPortTest = 4 * kOpSize;
    constexpr std::size_t kPortBlock = kPortTest + kOpSize;
    const std::size_t length = tests.size() * kPortBlock - kOpSize;
    std::vector<inet_diag_bc_op> program;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const bool last = i + 1 == tests.size();
        const std::size_t remaining = length - i * kPortBlock;
        // Failing the last test jumps past the end, which rejects the socket.
        const auto onMismatch = [&](std::size_t at, std::size_t next) {
            return static_cast<std::uint16_t>(last ? remaining - at + kOpSize : next);
        };
        program.push_back({tests[i].atLeast, 2 * kOpSize, onMismatch(0, kPortBlock)});
        program.push_back({0, 0, tests[i].port});
        program.push_back({tests[i].atMost, 2 * kOpSize, onMismatch(2 * kOpSize, kPortBlock - 2 * kOpSize)});
        program.push_back({0, 0, tests[i].port});
        if (!last)
            program.push_back({INET_DIAG_BC_JMP, kOpSize, static_cast<std::uint16_t>(remaining - kPortTest)});
    }
    return program;
}

template <typename T>
void put(std::vector<std::byte>& buffer, const T& value)
{
    const auto* bytes = reinterpret_cast<const std::byte*>(&value);
    buffer.insert(buffer.end(), bytes, bytes + sizeof value);
}

// A request for the sockets in the given states that pass the filter program. The
// older form of the request lists both families in one walk of the table, which
// they share; the newer one wants a walk per family.
std::vector<std::byte> dumpRequest(std::uint32_t states, const std::vector<inet_diag_bc_op>& program)
{
    const std::size_t length = NLMSG_HDRLEN + sizeof(inet_diag_req) + RTA_LENGTH(program.size() * kOpSize);
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(length);
    header.nlmsg_type = TCPDIAG_GETSOCK;
    header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    inet_diag_req request{};
    // The kernel lists both families whatever this says.
    request.idiag_family = AF_INET;
    request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
    request.idiag_states = states;
    const rtattr filter{static_cast<unsigned short>(RTA_LENGTH(program.size() * kOpSize)), INET_DIAG_REQ_BYTECODE};
    std::vector<std::byte> bytes;
    put(bytes, header);
    put(bytes, request);
    put(bytes, filter);
    for (const inet_diag_bc_op& op : program)
        put(bytes, op);
    return bytes;
}

// One socket of the answer; false when the message is malformed.
bool appendConnection(std::span<const std::byte> payload, std::vector<FileSharingConnection>& connections)
{
    inet_diag_msg message;
    const std::size_t attributesOffset = NLMSG_ALIGN(sizeof message);
    if (payload.size() < attributesOffset)
        return false;
    std::memcpy(&message, payload.data(), sizeof message);

    std::span<const std::byte> attributes = payload.subspan(attributesOffset);
    while (attributes.size() >= sizeof(rtattr)) {
        rtattr attribute;
        std::memcpy(&attribute, attributes.data(), sizeof attribute);
        if (attribute.rta_len < sizeof attribute || attribute.rta_len > attributes.size())
            return false;
        if (attribute.rta_type == INET_DIAG_INFO) {
            const std::span<const std::byte> data =
                attributes.subspan(RTA_LENGTH(0), attribute.rta_len - RTA_LENGTH(0));
            // Kernels before 4.19 do not count the payload sent; such a connection cannot be measured.
            constexpr std::size_t kNeeded = offsetof(tcp_info, tcpi_bytes_sent) + sizeof(tcp_info::tcpi_bytes_sent);
            if (data.size() >= kNeeded) {
                tcp_info info{};
                std::memcpy(&info, data.data(), std::min(data.size(), sizeof info));
                FileSharingConnection connection;
                connection.bytes.cookie =
                    message.id.idiag_cookie[0] | (std::uint64_t(message.id.idiag_cookie[1]) << 32);
                const bool fin = hasReceivedFin(message.idiag_state) && info.tcpi_bytes_received > 0;
                connection.bytes.received = info.tcpi_bytes_received - (fin ? 1 : 0);
                connection.bytes.sent = info.tcpi_bytes_sent;
                connection.family = message.idiag_family;
                std::memcpy(connection.socketId.data(), &message.id, sizeof message.id);
                connections.push_back(connection);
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

FileSharingTraffic::FileSharingTraffic(std::vector<std::uint16_t> ports)
{
    if (ports.size() > kMaximumPorts)
        throw std::invalid_argument("FileSharingTraffic: too many ports");
    std::ranges::sort(ports);
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    m_hasPorts = !ports.empty();
    if (!m_hasPorts)
        return;

    std::vector<PortTest> local;
    for (const std::uint16_t port : ports)
        local.push_back({INET_DIAG_BC_S_GE, INET_DIAG_BC_S_LE, port});
    std::vector<PortTest> either = local;
    for (const std::uint16_t port : ports)
        either.push_back({INET_DIAG_BC_D_GE, INET_DIAG_BC_D_LE, port});
    m_listRequest = dumpRequest(kConnectionStates, portFilter(either));
    // Only listening: the kernel then walks its small table of listeners alone.
    m_listenerRequest = dumpRequest(1u << kListen, portFilter(local));
    m_datagram.resize(kDatagramSize);

    // Non-blocking: the kernel queues each part of its answer before recv returns,
    // so an empty queue means something is wrong, and the probe's thread must not hang on it.
    m_socket.reset(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_SOCK_DIAG));
}

bool FileSharingTraffic::list(std::vector<FileSharingConnection>& connections)
{
    connections.clear();
    if (!m_hasPorts)
        return true;
    if (ask(m_listRequest, connections) != ReplyStatus::kDone) {
        connections.clear();
        return false;
    }
    return true;
}

std::optional<bool> FileSharingTraffic::isListening()
{
    if (!m_hasPorts)
        return false;
    m_answer.clear();
    if (ask(m_listenerRequest, m_answer) != ReplyStatus::kDone)
        return std::nullopt;
    return !m_answer.empty();
}

bool FileSharingTraffic::refresh(std::vector<FileSharingConnection>& connections)
{
    m_answer.clear();
    for (const FileSharingConnection& connection : connections) {
        nlmsghdr header{};
        header.nlmsg_len = NLMSG_HDRLEN + sizeof(inet_diag_req_v2);
        header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
        // The acknowledgement ends the answer, found or not.
        header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
        inet_diag_req_v2 request{};
        request.sdiag_family = connection.family;
        request.sdiag_protocol = IPPROTO_TCP;
        request.idiag_ext = 1 << (INET_DIAG_INFO - 1);
        request.idiag_states = kConnectionStates;
        // With the cookie, the kernel answers for this very socket and no other on the same ports.
        std::memcpy(&request.id, connection.socketId.data(), sizeof request.id);
        m_lookupRequest.clear();
        put(m_lookupRequest, header);
        put(m_lookupRequest, request);
        if (ask(m_lookupRequest, m_answer) == ReplyStatus::kFailed)
            return false;
    }
    connections.swap(m_answer);
    return true;
}

FileSharingTraffic::ReplyStatus FileSharingTraffic::ask(std::vector<std::byte>& request,
                                                        std::vector<FileSharingConnection>& connections)
{
    if (!m_socket.isOpen())
        return ReplyStatus::kFailed;
    const std::uint32_t sequence = ++m_sequence;
    std::memcpy(request.data() + offsetof(nlmsghdr, nlmsg_seq), &sequence, sizeof sequence);

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent;
    do {
        sent = ::sendto(m_socket.get(), request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&kernel),
                        sizeof kernel);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(request.size()))
        return ReplyStatus::kFailed;

    // Parts of an answer that was given up on are skipped by their sequence number.
    for (;;) {
        const ssize_t received = ::recv(m_socket.get(), m_datagram.data(), m_datagram.size(), MSG_TRUNC);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0 || static_cast<std::size_t>(received) > m_datagram.size())
            return ReplyStatus::kFailed;
        const auto datagram = std::span<const std::byte>(m_datagram).first(static_cast<std::size_t>(received));
        const ReplyStatus status = parseReply(datagram, sequence, connections);
        if (status != ReplyStatus::kMore)
            return status;
    }
}

FileSharingTraffic::ReplyStatus FileSharingTraffic::parseReply(std::span<const std::byte> datagram,
                                                               std::uint32_t sequence,
                                                               std::vector<FileSharingConnection>& connections)
{
    std::size_t offset = 0;
    while (datagram.size() - offset >= sizeof(nlmsghdr)) {
        nlmsghdr header;
        std::memcpy(&header, datagram.data() + offset, sizeof header);
        const std::size_t length = header.nlmsg_len;
        if (length < NLMSG_HDRLEN || length > datagram.size() - offset)
            return ReplyStatus::kFailed;
        if (header.nlmsg_seq == sequence) {
            if (header.nlmsg_type == NLMSG_DONE)
                return ReplyStatus::kDone;
            if (header.nlmsg_type == NLMSG_ERROR) {
                int error;
                if (length < NLMSG_HDRLEN + sizeof error)
                    return ReplyStatus::kFailed;
                std::memcpy(&error, datagram.data() + offset + NLMSG_HDRLEN, sizeof error);
                // An error of 0 is the acknowledgement that ends an answer.
                return error == 0 ? ReplyStatus::kDone : ReplyStatus::kRefused;
            }
            // The older form of the request has its answers typed as it was.
            const bool describesSocket =
                header.nlmsg_type == SOCK_DIAG_BY_FAMILY || header.nlmsg_type == TCPDIAG_GETSOCK;
            if (describesSocket
                && !appendConnection(datagram.subspan(offset + NLMSG_HDRLEN, length - NLMSG_HDRLEN), connections))
                return ReplyStatus::kFailed;
        }
        const std::size_t step = NLMSG_ALIGN(length);
        if (step >= datagram.size() - offset)
            break;
        offset += step;
    }
    return ReplyStatus::kMore;
}

}  // namespace platform
