#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/linux/perfstats/ConnectionEndNotices.h"
#include "platform/linux/perfstats/FileSharingConnection.h"
#include "platform/linux/perfstats/FileSharingTraffic.h"
#include "platform/linux/perfstats/OutsideRoutes.h"
#include "platform/linux/perfstats/TcpOpenCounter.h"

namespace platform {

// Keeps the list of file-sharing connections current at little cost. Listing them
// makes the kernel walk its whole connection table, which takes milliseconds on a
// machine with a large table, while asking for a known connection takes
// microseconds. So the table is walked only when a file-sharing connection may
// have begun since the last walk: a connection was accepted here while something
// listens on one of the ports, or one was made here while a route leads off the
// machine (to a file server elsewhere; one on this machine has a listener here).
// The counts of opened connections, the short list of listeners and the routing
// table tell that without a walk. The known connections are asked for one by one
// in between. The kernel's notices of connections that have ended give those that
// came and went between two walks, and the last counters of known ones.
class FileSharingConnectionWatch {
public:
    // procNet: the kernel's /proc/net, for snmp and the routing tables; without the
    // counts of opened connections every poll walks.
    FileSharingConnectionWatch(std::vector<std::uint16_t> ports, const std::filesystem::path& procNet);

    // The connections there are now, and those that have ended since the last poll
    // with their final counters; null when the kernel could not be asked.
    const std::vector<FileSharingConnection>* poll();

private:
    // A known connection that the kernel no longer lists, kept with its last counters
    // for a few polls: the notice of its end may come after it has gone from the table.
    struct Departed {
        FileSharingConnection connection;
        int pollsLeft;
    };

    bool update();
    bool mayHaveBegun(const TcpOpenCounter::Opens& opens, const TcpOpenCounter::Opens& walked);
    void followDepartures();

    FileSharingTraffic m_traffic;
    TcpOpenCounter m_opens;
    ConnectionEndNotices m_ends;
    OutsideRoutes m_routes;
    std::vector<FileSharingConnection> m_connections;
    std::vector<FileSharingConnection> m_previous;
    std::vector<FileSharingConnection> m_ended;
    std::vector<Departed> m_departed;
    std::vector<FileSharingConnection> m_answer;
    std::optional<TcpOpenCounter::Opens> m_opensAtPreviousPoll;
    // Connections opened up to these counts are sure to have been seen by a walk.
    std::optional<TcpOpenCounter::Opens> m_opensWalked;
    // Whether something listened on one of the ports when last asked: at the last
    // poll that saw connections accepted.
    bool m_listenedBefore = true;
};

}  // namespace platform
