#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/linux/perfstats/ActivitySample.h"
#include "platform/linux/perfstats/ConnectionByteTracker.h"
#include "platform/linux/perfstats/CounterBaseline.h"
#include "platform/linux/perfstats/FileSharingTraffic.h"
#include "platform/linux/perfstats/NfsServerCounters.h"
#include "platform/linux/perfstats/ProcessCensus.h"

namespace platform {

// Reads all the sources of the activity statistics and turns their running totals
// into the figures of one sample. The first sample only sets the baselines, so its
// rates and counts since the previous sample are 0. A source that is missing
// contributes 0.
//
// The virtual machines are counted at most every kCensusInterval and the last count
// answers in between: a census reads the name of every process on the machine,
// which costs an idle program more than all its other work, while a virtual
// machine runs for minutes at least. The first sample always counts them.
class ActivitySampler {
public:
    static constexpr std::chrono::seconds kCensusInterval{6};

    // Null when the proc root cannot be read.
    // fileSharingPorts: the local ports whose connections make up the throughput.
    static std::unique_ptr<ActivitySampler> open(const std::filesystem::path& procRoot,
                                                 std::vector<std::uint16_t> fileSharingPorts);

    // now: a monotonic time, for the rate since the previous sample.
    ActivitySample sample(std::chrono::nanoseconds now);

private:
    ActivitySampler(std::unique_ptr<ProcessCensus> census, const std::filesystem::path& procRoot,
                    std::vector<std::uint16_t> fileSharingPorts);

    std::unique_ptr<ProcessCensus> m_census;
    NfsServerCounters m_nfsServer;
    FileSharingTraffic m_traffic;
    ConnectionByteTracker m_connections;
    std::vector<TcpConnectionBytes> m_listing;
    CounterBaseline m_bytesRead;
    CounterBaseline m_bytesWritten;
    CounterBaseline m_v3Writes;
    CounterBaseline m_v4Writes;
    std::optional<std::chrono::nanoseconds> m_previousSample;
    std::uint32_t m_virtualMachines = 0;
    std::optional<std::chrono::nanoseconds> m_previousCensus;
};

}  // namespace platform
