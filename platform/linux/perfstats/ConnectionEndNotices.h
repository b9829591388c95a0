#pragma once
#include <cstdint>
#include <vector>

#include "platform/linux/perfstats/FileSharingConnection.h"
#include "platform/linux/posix/FileDescriptor.h"

namespace platform {

// The kernel's notices of TCP sockets, IPv4 and IPv6, that have ended (the socket
// diagnostics' destroy groups, open to unprivileged users), with their final
// counters. They tell what a connection carried when it came and went between two
// walks of the connection table, and what a known one carried in its last moments.
// The kernel's own sockets, such as those of its SMB and NFS clients, send none.
class ConnectionEndNotices {
public:
    // ports: the local or remote ports of the connections whose ends are wanted.
    explicit ConnectionEndNotices(std::vector<std::uint16_t> ports);

    // Adds the connections on the ports that have ended since the last call; none
    // when the notices cannot be had. Notices the kernel had no room for are lost.
    void take(std::vector<FileSharingConnection>& ended);

private:
    bool isWanted(const FileSharingConnection& connection) const;

    std::vector<std::uint16_t> m_ports;
    FileDescriptor m_socket;
    std::vector<std::byte> m_datagram;
    std::vector<FileSharingConnection> m_notices;
};

}  // namespace platform
