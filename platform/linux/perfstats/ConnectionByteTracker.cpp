/*
 * Matches connections between calls by their cookie, sums what each has carried since, and
 * remembers the one that carried most.
 */
#include "platform/linux/perfstats/ConnectionByteTracker.h"

#include "platform/linux/perfstats/Saturating.h"

namespace platform {
namespace {

std::uint64_t growth(std::uint64_t now, std::uint64_t before)
{
    return now >= before ? now - before : 0;
}

}  // namespace

std::uint64_t ConnectionByteTracker::advance(const std::vector<FileSharingConnection>& connections)
{
    m_current.clear();
    m_busiest.reset();
    std::uint64_t moved = 0;
    std::uint64_t most = 0;
    for (const FileSharingConnection& connection : connections) {
        const TcpConnectionBytes& bytes = connection.bytes;
        // A connection listed twice in one answer counts once.
        if (!m_current.emplace(bytes.cookie, bytes).second)
            continue;
        std::uint64_t carried = 0;
        const auto previous = m_previous.find(bytes.cookie);
        // A known connection going from 100 received and 50 sent to 160 and 50 adds 60; a new one
        // at 160 and 50 adds 210, or 0 in the first call.
        if (previous != m_previous.end())
            carried = saturatingAdd(growth(bytes.received, previous->second.received),
                                    growth(bytes.sent, previous->second.sent));
        else if (m_started)
            carried = saturatingAdd(bytes.received, bytes.sent);
        moved = saturatingAdd(moved, carried);
        if (carried > most) {
            most = carried;
            m_busiest = connection;
        }
    }
    // This listing becomes the baseline, and connections missing from it are forgotten: one that
    // returned later would count in full again.
    m_previous.swap(m_current);
    m_started = true;
    return moved;
}

}  // namespace platform
