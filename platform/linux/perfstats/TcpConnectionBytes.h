#pragma once
#include <cstdint>

namespace platform {

// The byte counters of one TCP connection, as the kernel keeps them.
struct TcpConnectionBytes {
    // The kernel's identity of the socket, never reused while the system runs.
    std::uint64_t cookie = 0;
    std::uint64_t received = 0;
    std::uint64_t acked = 0;

    bool operator==(const TcpConnectionBytes&) const = default;
};

}  // namespace platform
