#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/linux/perfstats/FileSharingConnection.h"

namespace platform {

// Who a file-sharing connection is with, for telling a person why it counted:
// the file-sharing port at either end and the other end's address.
struct FileSharingPeer {
    std::uint16_t port = 0;
    std::string address;

    // ports: the file-sharing ports the connection was listed for.
    static FileSharingPeer of(const FileSharingConnection& connection, std::span<const std::uint16_t> ports);
};

}  // namespace platform
