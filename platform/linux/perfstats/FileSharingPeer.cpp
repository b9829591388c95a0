/*
 * Decodes the socket id stored with a connection into a port in host byte order and the other
 * end's address as text.
 */
#include "platform/linux/perfstats/FileSharingPeer.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

FileSharingPeer FileSharingPeer::of(const FileSharingConnection& connection, std::span<const std::uint16_t> ports)
{
    inet_diag_sockid id;
    std::memcpy(&id, connection.socketId.data(), sizeof id);
    const std::uint16_t local = ntohs(id.idiag_sport);
    const std::uint16_t remote = ntohs(id.idiag_dport);
    // If both ports are in the list the local one is given; if neither is, the remote one.
    FileSharingPeer peer;
    // A server's port is its own; a client's is the one it connected to.
    peer.port = std::ranges::find(ports, local) != ports.end() ? local : remote;
    std::array<char, INET6_ADDRSTRLEN> text{};
    const int family = connection.family == AF_INET6 ? AF_INET6 : AF_INET;
    // When the conversion fails, the address stays empty and the port is still returned.
    if (::inet_ntop(family, id.idiag_dst, text.data(), text.size()))
        peer.address = text.data();
    return peer;
}

}  // namespace platform
