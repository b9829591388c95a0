#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/linux/perfstats/FileSharingConnection.h"
#include "platform/linux/posix/FileDescriptor.h"

namespace platform {

// Asks the kernel's socket diagnostics (NETLINK_SOCK_DIAG) for the byte counters
// of the TCP connections, IPv4 and IPv6, whose local port (this machine serves)
// or remote port (this machine is the client) is one of the given ports. Kernel
// sockets, such as those of the SMB and NFS clients, are listed like any other.
// The kernel gives these counters to unprivileged users.
class FileSharingTraffic {
public:
    // SMB over NetBIOS, SMB direct, NFS.
    static constexpr std::array<std::uint16_t, 3> kFileSharingPorts{139, 445, 2049};
    // More ports than this would overflow the kernel's filter program.
    static constexpr std::size_t kMaximumPorts = 1024;

    // Throws std::invalid_argument for more than kMaximumPorts ports.
    explicit FileSharingTraffic(std::vector<std::uint16_t> ports);
    FileSharingTraffic(const FileSharingTraffic&) = delete;
    FileSharingTraffic& operator=(const FileSharingTraffic&) = delete;

    // Replaces the list with the connections there are now, from connecting to
    // closing. The kernel filters them, but walks its whole connection table to
    // do so. False, with an empty list, when the kernel could not be asked or gave
    // no usable answer.
    bool list(std::vector<FileSharingConnection>& connections);

    // Asks for each connection of the list on its own, which needs no walk:
    // updates its counters and drops it once it has closed. False, with the list
    // unchanged, when the kernel could not be asked.
    bool refresh(std::vector<FileSharingConnection>& connections);

    // Refused: the kernel answered the request with an error, such as "no such
    // socket" for a connection asked for on its own.
    enum class ReplyStatus { kMore, kDone, kRefused, kFailed };
    // Adds the connections of one datagram of the kernel's answer to the request
    // with the given sequence number; messages of other requests are skipped.
    static ReplyStatus parseReply(std::span<const std::byte> datagram, std::uint32_t sequence,
                                  std::vector<FileSharingConnection>& connections);

private:
    // The status that ended the answer; connections are added to the list.
    // request: its sequence number is set here.
    ReplyStatus ask(std::vector<std::byte>& request, std::vector<FileSharingConnection>& connections);

    FileDescriptor m_socket;
    bool m_hasPorts = false;
    std::vector<std::byte> m_listRequest;
    std::vector<std::byte> m_lookupRequest;
    std::vector<std::byte> m_datagram;
    std::vector<FileSharingConnection> m_answer;
    std::uint32_t m_sequence = 0;
};

}  // namespace platform
