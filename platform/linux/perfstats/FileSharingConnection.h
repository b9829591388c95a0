#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/linux/perfstats/TcpConnectionBytes.h"

namespace platform {

// A connection as the kernel listed it: its counters, and the addresses and ports
// by which the kernel finds it again on its own.
struct FileSharingConnection {
    static constexpr std::size_t kSocketIdSize = 48;

    TcpConnectionBytes bytes;
    std::uint8_t family = 0;
    // The kernel's struct inet_diag_sockid, as it gave it.
    std::array<std::byte, kSocketIdSize> socketId{};

    bool operator==(const FileSharingConnection&) const = default;
};

}  // namespace platform
