#include "platform/linux/perfstats/FileSharingConnectionWatch.h"

namespace platform {

FileSharingConnectionWatch::FileSharingConnectionWatch(std::vector<std::uint16_t> ports, std::filesystem::path snmpFile)
    : m_traffic(std::move(ports)), m_opens(std::move(snmpFile))
{
}

const std::vector<FileSharingConnection>* FileSharingConnectionWatch::poll()
{
    const std::optional<std::uint64_t> opens = m_opens.read();
    bool answered;
    if (!opens || !m_opensWalked || *opens != *m_opensWalked) {
        answered = m_traffic.list(m_connections);
        // The kernel counts an accepted connection a moment before a walk can find
        // it, so one counted just before this walk may have been missed: the count
        // is taken as walked only up to the previous poll, and the next poll walks
        // again when it has moved since.
        m_opensWalked = answered ? m_opensAtPreviousPoll : std::nullopt;
    } else {
        answered = m_traffic.refresh(m_connections);
    }
    m_opensAtPreviousPoll = opens;
    return answered ? &m_connections : nullptr;
}

}  // namespace platform
