#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/perfstats/ActivitySample.h"
#include "platform/linux/perfstats/ConnectionByteTracker.h"
#include "platform/linux/perfstats/CounterBaseline.h"
#include "platform/linux/perfstats/FileSharingConnectionWatch.h"
#include "platform/linux/perfstats/NfsServerCounters.h"
#include "platform/linux/perfstats/ProcessCensus.h"

namespace platform {

// Reads all the sources of the activity statistics and turns their running totals
// into the figures of one sample. The first sample only sets the baselines, so its
// rates and counts since the previous sample are 0; a connection that began after
// it counts all it carried. A source that is missing contributes 0.
class ActivitySampler {
public:
    // Null when the proc root cannot be read.
    // fileSharingPorts: the local or remote ports whose connections make up the throughput.
    static std::unique_ptr<ActivitySampler> open(const std::filesystem::path& procRoot,
                                                 std::vector<std::uint16_t> fileSharingPorts);

    // now: a monotonic time, for the rate since the previous sample.
    ActivitySample sample(std::chrono::nanoseconds now);

    enum class Figure { kVirtualMachines, kThroughput, kBytes, kWrites };
    // What lay behind a figure of the last sample, which is given, in words for a
    // person: "file-sharing traffic on port 445 (192.0.2.7)". Asked for once a run,
    // when a probe first sees activity, so it may read the sources again.
    std::string describe(Figure figure, const ActivitySample& last) const;

private:
    ActivitySampler(std::unique_ptr<ProcessCensus> census, const std::filesystem::path& procRoot,
                    std::vector<std::uint16_t> fileSharingPorts);

    std::unique_ptr<ProcessCensus> m_census;
    std::vector<std::uint16_t> m_fileSharingPorts;
    NfsServerCounters m_nfsServer;
    FileSharingConnectionWatch m_watch;
    ConnectionByteTracker m_connections;
    CounterBaseline m_bytesRead;
    CounterBaseline m_bytesWritten;
    CounterBaseline m_v3Writes;
    CounterBaseline m_v4Writes;
    // When the connections were last listed.
    std::optional<std::chrono::nanoseconds> m_previousSample;
};

}  // namespace platform
