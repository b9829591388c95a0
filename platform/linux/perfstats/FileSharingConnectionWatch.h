#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/linux/perfstats/ConnectionEndNotices.h"
#include "platform/linux/perfstats/FileSharingConnection.h"
#include "platform/linux/perfstats/FileSharingTraffic.h"
#include "platform/linux/perfstats/TcpOpenCounter.h"
#include "platform/linux/perfstats/WalkAllowance.h"

namespace platform {

// Keeps the list of file-sharing connections current at little cost. Listing them
// makes the kernel walk its whole connection table, which takes milliseconds on a
// machine with a large table, while asking for a known connection takes
// microseconds. So the table is walked only when a connection has been opened
// since the last walk, as the count of opened connections tells, and no more often
// than the allowance of walks lets a stream of openings; the known connections are
// asked for one by one in between. The kernel's notices of connections that have
// ended give those that came and went between two walks, and the last counters of
// known ones.
class FileSharingConnectionWatch {
public:
    // snmpFile: the kernel's /proc/net/snmp; without it every poll wants a walk.
    FileSharingConnectionWatch(std::vector<std::uint16_t> ports, std::filesystem::path snmpFile);

    // The connections there are now, and those that have ended since the last poll
    // with their final counters; null when the kernel could not be asked.
    // now: a monotonic time, for the allowance of walks.
    const std::vector<FileSharingConnection>* poll(std::chrono::nanoseconds now);

private:
    // A known connection that the kernel no longer lists, kept with its last counters
    // for a few polls: the notice of its end may come after it has gone from the table.
    struct Departed {
        FileSharingConnection connection;
        int pollsLeft;
    };

    bool update(std::chrono::nanoseconds now);
    void followDepartures();

    FileSharingTraffic m_traffic;
    TcpOpenCounter m_opens;
    ConnectionEndNotices m_ends;
    WalkAllowance m_walks;
    std::vector<FileSharingConnection> m_connections;
    std::vector<FileSharingConnection> m_previous;
    std::vector<FileSharingConnection> m_ended;
    std::vector<Departed> m_departed;
    std::vector<FileSharingConnection> m_answer;
    std::optional<std::uint64_t> m_opensAtPreviousPoll;
    // Connections opened up to this count are sure to have been seen by a walk.
    std::optional<std::uint64_t> m_opensWalked;
};

}  // namespace platform
