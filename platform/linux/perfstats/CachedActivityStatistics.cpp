/*
 * Answers lookups by name from one stored sample. The name is looked up in a fixed table that
 * gives both the field to read and the figure to describe. value() first replaces the stored
 * sample if it is too old, while describe() uses it as it stands, so it explains the sample behind
 * the latest value() call.
 */
#include "platform/linux/perfstats/CachedActivityStatistics.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {
namespace {

using Figure = ActivitySampler::Figure;

struct NamedValue {
    std::string_view name;
    std::uint32_t ActivitySample::*field;
    Figure figure;
};

constexpr std::array<NamedValue, 4> kValues{{
    {"KERNEL\\VMs", &ActivitySample::vms, Figure::kVirtualMachines},
    {"MSNServer\\Throughput", &ActivitySample::throughput, Figure::kThroughput},
    {"MSNServer\\Bytes", &ActivitySample::bytes, Figure::kBytes},
    {"MSNServer\\Writes", &ActivitySample::writes, Figure::kWrites},
}};

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // Ranges of different length are unequal, so a mere prefix such as "KERNEL" finds nothing.
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

const NamedValue* findValue(std::string_view name)
{
    const auto named =
        std::ranges::find_if(kValues, [name](const NamedValue& value) { return equalIgnoringCase(value.name, name); });
    return named == kValues.end() ? nullptr : &*named;
}

}  // namespace

CachedActivityStatistics::CachedActivityStatistics(std::unique_ptr<ActivitySampler> sampler,
                                                   const MonotonicClock& clock)
    : m_sampler(std::move(sampler)), m_clock(clock)
{
}

std::optional<std::uint32_t> CachedActivityStatistics::value(std::string_view name)
{
    const NamedValue* named = findValue(name);
    if (!named)
        return std::nullopt;
    // An unknown name has returned by now, so it never causes the sources to be read.
    return freshSample().*(named->field);
}

std::optional<std::string> CachedActivityStatistics::describe(std::string_view name) const
{
    const NamedValue* named = findValue(name);
    if (!named)
        return std::nullopt;
    return m_sampler->describe(named->figure, m_sample);
}

const ActivitySample& CachedActivityStatistics::freshSample()
{
    const std::chrono::nanoseconds now = m_clock.now();
    // With an interval of 400 ms, a sample taken at 1000 ms still answers at 1399 ms and is
    // replaced at 1400 ms.
    if (!m_sampledAt || now - *m_sampledAt >= kSampleInterval) {
        m_sample = m_sampler->sample(now);
        m_sampledAt = now;
    }
    return m_sample;
}

}  // namespace platform
