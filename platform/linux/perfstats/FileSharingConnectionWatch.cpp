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

FileSharingConnectionWatch::FileSharingConnectionWatch(std::vector<std::uint16_t> ports, std::filesystem::path snmpFile)
    : m_traffic(ports), m_opens(std::move(snmpFile)), m_ends(std::move(ports))
{
}

const std::vector<FileSharingConnection>* FileSharingConnectionWatch::poll(std::chrono::nanoseconds now)
{
    // The notices first: a connection that ends after them is still in the table.
    m_ended.clear();
    m_ends.take(m_ended);
    m_previous = m_connections;
    if (!update(now))
        return nullptr;
    followDepartures();
    // A connection given twice counts once, as first given: the final counters first.
    m_answer = m_ended;
    m_answer.insert(m_answer.end(), m_connections.begin(), m_connections.end());
    for (const Departed& departed : m_departed)
        m_answer.push_back(departed.connection);
    return &m_answer;
}

bool FileSharingConnectionWatch::update(std::chrono::nanoseconds now)
{
    const std::optional<std::uint64_t> opens = m_opens.read();
    const bool opened = !opens || !m_opensWalked || *opens != *m_opensWalked;
    bool answered;
    if (opened && m_walks.take(now)) {
        answered = m_traffic.list(m_connections);
        // The kernel counts an accepted connection a moment before a walk can find
        // it, so one counted just before this walk may have been missed: the count
        // is taken as walked only up to the previous poll, and a later poll walks
        // again when it has moved since.
        m_opensWalked = answered ? m_opensAtPreviousPoll : std::nullopt;
    } else {
        answered = m_traffic.refresh(m_connections);
    }
    m_opensAtPreviousPoll = opens;
    return answered;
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
