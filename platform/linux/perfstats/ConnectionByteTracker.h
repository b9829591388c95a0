#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/linux/perfstats/TcpConnectionBytes.h"

namespace platform {

// Follows connections from one listing to the next and adds up what moved.
// Counters belong to a connection, so a connection that closed or is new must
// not turn its whole total into traffic of the last interval.
class ConnectionByteTracker {
public:
    // Bytes received and acknowledged since the previous call, on the connections
    // listed both times. A connection listed for the first time only sets its baseline.
    std::uint64_t advance(const std::vector<TcpConnectionBytes>& connections);

private:
    std::unordered_map<std::uint64_t, TcpConnectionBytes> m_previous;
    std::unordered_map<std::uint64_t, TcpConnectionBytes> m_current;
};

}  // namespace platform
