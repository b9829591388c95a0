#pragma once
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/linux/perfstats/FileSharingConnection.h"

namespace platform {

// Follows connections from one listing to the next and adds up what moved.
// Counters run from a connection's start. Those of a connection that was there at
// the first listing hold traffic from before, which is not counted; a connection
// that appears later began since, so all it carried is counted, even if it came
// and went between two listings.
class ConnectionByteTracker {
public:
    // Payload bytes received and sent since the previous call: the growth on
    // connections listed both times, everything on those new since the first
    // call. The first call only sets the baselines.
    std::uint64_t advance(const std::vector<FileSharingConnection>& connections);

    // The connection that carried the most in the last call; nothing when none carried anything.
    const std::optional<FileSharingConnection>& busiest() const { return m_busiest; }

private:
    bool m_started = false;
    std::optional<FileSharingConnection> m_busiest;
    std::unordered_map<std::uint64_t, TcpConnectionBytes> m_previous;
    std::unordered_map<std::uint64_t, TcpConnectionBytes> m_current;
};

}  // namespace platform
