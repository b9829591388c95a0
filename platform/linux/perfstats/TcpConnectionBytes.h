#pragma once
#include <cstdint>

namespace platform {

// What one TCP connection has carried since it began, as the kernel counts it:
// payload only, so that the handshake and the closing of an idle connection move
// nothing.
struct TcpConnectionBytes {
    // The kernel's identity of the socket, never reused while the system runs.
    std::uint64_t cookie = 0;
    std::uint64_t received = 0;
    // Retransmissions included: sending them is traffic too.
    std::uint64_t sent = 0;

    bool operator==(const TcpConnectionBytes&) const = default;
};

}  // namespace platform
