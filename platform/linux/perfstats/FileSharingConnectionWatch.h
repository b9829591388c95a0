#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/linux/perfstats/FileSharingConnection.h"
#include "platform/linux/perfstats/FileSharingTraffic.h"
#include "platform/linux/perfstats/TcpOpenCounter.h"

namespace platform {

// Keeps the list of file-sharing connections current at little cost. Listing them
// makes the kernel walk its whole connection table, which takes milliseconds on a
// machine with a large table, while asking for a known connection takes
// microseconds. So the table is walked only when a connection has been opened
// since the last walk, as the count of opened connections tells, and the known
// connections are asked for one by one in between.
class FileSharingConnectionWatch {
public:
    // snmpFile: the kernel's /proc/net/snmp; without it every poll walks the table.
    FileSharingConnectionWatch(std::vector<std::uint16_t> ports, std::filesystem::path snmpFile);

    // The connections there are now; null when the kernel could not be asked.
    const std::vector<FileSharingConnection>* poll();

private:
    FileSharingTraffic m_traffic;
    TcpOpenCounter m_opens;
    std::vector<FileSharingConnection> m_connections;
    std::optional<std::uint64_t> m_opensAtPreviousPoll;
    // Connections opened up to this count are sure to have been seen by a walk.
    std::optional<std::uint64_t> m_opensWalked;
};

}  // namespace platform
