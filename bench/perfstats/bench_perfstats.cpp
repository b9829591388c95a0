#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>

#include <benchmark/benchmark.h>

#include "BusyServer.h"
#include "platform/linux/perfstats/CachedActivityStatistics.h"
#include "platform/linux/perfstats/SteadyClock.h"

using platform::ActivitySampler;
using platform::CachedActivityStatistics;
using platform::FileSharingConnectionWatch;
using platform::FileSharingTraffic;

namespace {

const std::vector<std::uint16_t> kPorts(FileSharingTraffic::kFileSharingPorts.begin(),
                                        FileSharingTraffic::kFileSharingPorts.end());

// As far apart as the program takes them.
constexpr std::chrono::nanoseconds kApart = CachedActivityStatistics::kSampleInterval;

constexpr std::array<const char*, 4> kValueNames{"KERNEL\\VMs", "MSNServer\\Throughput", "MSNServer\\Bytes",
                                                 "MSNServer\\Writes"};

// One probe tick: the four values, as the program queries them every few milliseconds.
void BM_CachedTick(benchmark::State& state)
{
    const platform::SteadyClock clock;
    CachedActivityStatistics statistics(ActivitySampler::open("/proc", kPorts), clock);
    for (auto _ : state) {
        for (const char* name : kValueNames)
            benchmark::DoNotOptimize(statistics.value(name));
    }
}
BENCHMARK(BM_CachedTick);

void BM_SampleThisMachine(benchmark::State& state)
{
    const auto sampler = ActivitySampler::open("/proc", kPorts);
    std::chrono::nanoseconds now{0};
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler->sample(now += kApart));
}
BENCHMARK(BM_SampleThisMachine)->Unit(benchmark::kMicrosecond);

constexpr const char* kNoServer =
    "cannot listen on port 445 (needs root and a free port; try a private network namespace)";

// The file-sharing part of a sample alone: the rest is the same in every setting.
void BM_FileSharingThisMachine(benchmark::State& state)
{
    FileSharingConnectionWatch watch(kPorts, "/proc/net");
    for (auto _ : state)
        benchmark::DoNotOptimize(watch.poll());
}
BENCHMARK(BM_FileSharingThisMachine)->Unit(benchmark::kMicrosecond);

void BM_FileSharingBusyServer(benchmark::State& state)
{
    BusyServer server;
    if (!server.isValid()) {
        state.SkipWithError(kNoServer);
        return;
    }
    FileSharingConnectionWatch watch(kPorts, "/proc/net");
    for (auto _ : state)
        benchmark::DoNotOptimize(watch.poll());
}
BENCHMARK(BM_FileSharingBusyServer)->Unit(benchmark::kMicrosecond);

// A poll after every opening of a connection that is not file sharing.
void pollAfterOpenings(benchmark::State& state, BusyServer::Serves serves)
{
    BusyServer machine(serves);
    if (!machine.isValid()) {
        state.SkipWithError(serves == BusyServer::Serves::kFiles ? kNoServer
                                                                 : "cannot open the server's unrelated connections");
        return;
    }
    FileSharingConnectionWatch watch(kPorts, "/proc/net");
    for (auto _ : state) {
        state.PauseTiming();
        machine.openUnrelatedConnection();
        state.ResumeTiming();
        benchmark::DoNotOptimize(watch.poll());
    }
}

// While the server listens on port 445, each poll walks the table.
void BM_FileSharingBusyServerAfterAnOpening(benchmark::State& state)
{
    pollAfterOpenings(state, BusyServer::Serves::kFiles);
}
BENCHMARK(BM_FileSharingBusyServerAfterAnOpening)->Unit(benchmark::kMicrosecond)->Iterations(500);

// The same machine serving no files: in a namespace with loopback alone, the
// openings cannot be file sharing, and no poll walks the table.
void BM_FileSharingNoServerAfterAnOpening(benchmark::State& state)
{
    pollAfterOpenings(state, BusyServer::Serves::kOtherThingsOnly);
}
BENCHMARK(BM_FileSharingNoServerAfterAnOpening)->Unit(benchmark::kMicrosecond)->Iterations(500);

void BM_SampleBusyServer(benchmark::State& state)
{
    BusyServer server;
    if (!server.isValid()) {
        state.SkipWithError(kNoServer);
        return;
    }
    const auto sampler = ActivitySampler::open("/proc", kPorts);
    std::chrono::nanoseconds now{0};
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler->sample(now += kApart));
}
BENCHMARK(BM_SampleBusyServer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
