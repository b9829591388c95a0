#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/linux/perfstats/TcpConnectionBytes.h"

namespace platform {

// Asks the kernel's socket diagnostics (NETLINK_SOCK_DIAG) for the byte counters
// of the established TCP connections, IPv4 and IPv6, whose local port is one of
// the given ports and on which something listens. The kernel gives these counters
// to unprivileged users.
class FileSharingTraffic {
public:
    // SMB over NetBIOS, SMB direct, NFS.
    static constexpr std::array<std::uint16_t, 3> kFileSharingPorts{139, 445, 2049};
    // More ports than this would overflow the kernel's filter program.
    static constexpr std::size_t kMaximumPorts = 1024;

    // Throws std::invalid_argument for more than kMaximumPorts ports.
    explicit FileSharingTraffic(std::vector<std::uint16_t> localPorts);
    ~FileSharingTraffic();
    FileSharingTraffic(const FileSharingTraffic&) = delete;
    FileSharingTraffic& operator=(const FileSharingTraffic&) = delete;

    // Replaces the list with the connections now established. False, with an empty
    // list, when the kernel could not be asked or gave no usable answer.
    bool query(std::vector<TcpConnectionBytes>& connections);

    enum class ReplyStatus { More, Done, Failed };
    // Adds the connections of one datagram of the kernel's answer to the request
    // with the given sequence number; messages of other requests are skipped.
    static ReplyStatus parseReply(std::span<const std::byte> datagram, std::uint32_t sequence,
                                  std::vector<TcpConnectionBytes>& connections);

private:
    // state: the kernel's number of a TCP state.
    bool queryFamily(std::uint8_t family, std::uint32_t state, std::vector<TcpConnectionBytes>& connections);

    int m_socket = -1;
    bool m_hasPorts = false;
    std::vector<std::byte> m_request;
    std::vector<std::byte> m_datagram;
    std::vector<TcpConnectionBytes> m_listeners;
    std::uint32_t m_sequence = 0;
};

}  // namespace platform
