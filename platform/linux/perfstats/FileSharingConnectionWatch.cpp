#include "platform/linux/perfstats/FileSharingConnectionWatch.h"

#include <algorithm>

namespace platform {
namespace {

// The kernel sends the notice of a socket's end from a work queue, a moment after
// the socket has left its table.
constexpr int kDepartedPolls = 3;

bool hasCookie(const std::vector<FileSharingConnection>& connections, std::uint64_t cookie)
{
    return std::ranges::any_of(connections,
                               [cookie](const FileSharingConnection& each) { return each.bytes.cookie == cookie; });
}

}  // namespace

FileSharingConnectionWatch::FileSharingConnectionWatch(std::vector<std::uint16_t> ports,
                                                       const std::filesystem::path& procNet)
    : m_traffic(ports), m_opens(procNet / "snmp"), m_ends(std::move(ports)), m_routes(procNet)
{
}

const std::vector<FileSharingConnection>* FileSharingConnectionWatch::poll()
{
    // The notices first: a connection that ends after them is still in the table.
    m_ended.clear();
    m_ends.take(m_ended);
    m_previous = m_connections;
    if (!update())
        return nullptr;
    followDepartures();
    // A connection given twice counts once, as first given: the final counters first.
    m_answer = m_ended;
    m_answer.insert(m_answer.end(), m_connections.begin(), m_connections.end());
    for (const Departed& departed : m_departed)
        m_answer.push_back(departed.connection);
    return &m_answer;
}

bool FileSharingConnectionWatch::update()
{
    const std::optional<TcpOpenCounter::Opens> opens = m_opens.read();
    bool answered;
    if (!opens || !m_opensWalked || mayHaveBegun(*opens, *m_opensWalked)) {
        answered = m_traffic.list(m_connections);
        // The kernel counts an accepted connection a moment before a walk can find
        // it, so one counted just before this walk may have been missed: the counts
        // are taken as walked only up to the previous poll, and a later poll walks
        // again when they have moved since.
        m_opensWalked = answered ? m_opensAtPreviousPoll : std::nullopt;
    } else {
        answered = m_traffic.refresh(m_connections);
        // What the counts have moved by cannot be file sharing.
        m_opensWalked = opens;
    }
    m_opensAtPreviousPoll = opens;
    return answered;
}

bool FileSharingConnectionWatch::mayHaveBegun(const TcpOpenCounter::Opens& opens, const TcpOpenCounter::Opens& walked)
{
    // A listener that was there at the previous poll may have accepted since, even if it has gone.
    bool accepted = false;
    if (opens.passive != walked.passive) {
        const bool listening = m_traffic.isListening().value_or(true);
        accepted = listening || m_listenedBefore;
        m_listenedBefore = listening;
    }
    return accepted || (opens.active != walked.active && m_routes.exist());
}

void FileSharingConnectionWatch::followDepartures()
{
    for (Departed& departed : m_departed)
        --departed.pollsLeft;
    std::erase_if(m_departed, [this](const Departed& departed) {
        const std::uint64_t cookie = departed.connection.bytes.cookie;
        return departed.pollsLeft < 0 || hasCookie(m_ended, cookie) || hasCookie(m_connections, cookie);
    });
    for (const FileSharingConnection& connection : m_previous) {
        const std::uint64_t cookie = connection.bytes.cookie;
        if (!hasCookie(m_connections, cookie) && !hasCookie(m_ended, cookie))
            m_departed.push_back({connection, kDepartedPolls});
    }
}

}  // namespace platform
