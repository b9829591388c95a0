/*
 * Answers queries by name from a cached sampler of /proc that exists only between open and close;
 * a query outside that time yields nullopt. Each answer is four bytes in a member buffer, so the
 * next successful query overwrites what an earlier span shows.
 */
#include "platform/linux/perfstats/ProcActivityStatistics.h"

#include "platform/linux/perfstats/FileSharingTraffic.h"

namespace platform {

bool ProcActivityStatistics::open()
{
    if (m_statistics)
        return true;
    const auto& ports = FileSharingTraffic::kFileSharingPorts;
    std::unique_ptr<ActivitySampler> sampler = ActivitySampler::open("/proc", {ports.begin(), ports.end()});
    if (!sampler)
        return false;
    m_statistics = std::make_unique<CachedActivityStatistics>(std::move(sampler), m_clock);
    return true;
}

void ProcActivityStatistics::close()
{
    m_statistics.reset();
}

std::optional<std::span<const unsigned char>> ProcActivityStatistics::query(std::string_view valueName)
{
    if (!m_statistics)
        return std::nullopt;
    const std::optional<std::uint32_t> value = m_statistics->value(valueName);
    if (!value)
        return std::nullopt;
    // Set by the first nonzero value and kept from then on, even across close and a new open. A
    // statistic without a description is recorded under its own name.
    if (*value != 0 && !m_firstActivity)
        m_firstActivity =
            ActivitySighting{m_statistics->describe(valueName).value_or(std::string(valueName)), m_clock.now()};
    // As the little-endian 32-bit number the program reads it as.
    m_answer = {static_cast<unsigned char>(*value), static_cast<unsigned char>(*value >> 8),
                static_cast<unsigned char>(*value >> 16), static_cast<unsigned char>(*value >> 24)};
    return m_answer;
}

}  // namespace platform
