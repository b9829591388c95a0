#include "platform/linux/perfstats/ConnectionByteTracker.h"

#include "platform/linux/perfstats/Saturating.h"

namespace platform {
namespace {

std::uint64_t growth(std::uint64_t now, std::uint64_t before)
{
    return now >= before ? now - before : 0;
}

}  // namespace

std::uint64_t ConnectionByteTracker::advance(const std::vector<TcpConnectionBytes>& connections)
{
    m_current.clear();
    std::uint64_t moved = 0;
    for (const TcpConnectionBytes& connection : connections) {
        // A connection listed twice in one answer counts once.
        if (!m_current.emplace(connection.cookie, connection).second)
            continue;
        const auto previous = m_previous.find(connection.cookie);
        if (previous == m_previous.end())
            continue;
        moved = saturatingAdd(moved, growth(connection.received, previous->second.received));
        moved = saturatingAdd(moved, growth(connection.acked, previous->second.acked));
    }
    m_previous.swap(m_current);
    return moved;
}

}  // namespace platform
