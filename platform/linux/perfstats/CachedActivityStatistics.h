#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/perfstats/ActivitySample.h"
#include "platform/linux/perfstats/ActivitySampler.h"
#include "platform/linux/perfstats/MonotonicClock.h"

namespace platform {

// The activity statistics as the program asks for them: one value at a time, by
// name. The program probes every few milliseconds, so the sources are read at the
// first lookup and then at most every kSampleInterval, and the last sample answers
// in between; such a lookup costs one reading of the clock. The interval is short
// enough for activity to be seen within half a second of its start, and for a
// connection that lives a second to be seen twice.
class CachedActivityStatistics {
public:
    static constexpr std::chrono::milliseconds kSampleInterval{400};

    // clock: must outlive this object.
    CachedActivityStatistics(std::unique_ptr<ActivitySampler> sampler, const MonotonicClock& clock);

    // "KERNEL\VMs", "MSNServer\Throughput", "MSNServer\Bytes" or "MSNServer\Writes",
    // in any case as registry value names go; nullopt for any other name.
    std::optional<std::uint32_t> value(std::string_view name);

    // What lies behind the value of that name in the sample that answered last, in
    // words for a person; nothing for a name value() does not know.
    std::optional<std::string> describe(std::string_view name) const;

private:
    const ActivitySample& freshSample();

    std::unique_ptr<ActivitySampler> m_sampler;
    const MonotonicClock& m_clock;
    ActivitySample m_sample;
    std::optional<std::chrono::nanoseconds> m_sampledAt;
};

}  // namespace platform
