// What a statistics sample costs beside a busy file server on a machine that keeps
// opening connections: one every 200 ms, so two before each sample at the
// program's cadence. Gives each sample's time (min, median, max) and the share of
// one core the samples take at that cadence. Run it in a network namespace of its
// own, as root, for port 445; in a PID namespace of its own too, so that the
// census sees only this program.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "BusyServer.h"
#include "platform/linux/perfstats/CachedActivityStatistics.h"
#include "platform/linux/perfstats/FileSharingTraffic.h"

using platform::ActivitySampler;
using platform::CachedActivityStatistics;
using platform::FileSharingTraffic;

namespace {

constexpr int kOpeningsPerSample = 2;

std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void BM_SampleAfterOpenings(benchmark::State& state)
{
    BusyServer server;
    if (!server.isValid()) {
        state.SkipWithError("cannot listen on port 445 (needs root and a free port; try a private network namespace)");
        return;
    }
    const auto sampler = ActivitySampler::open(
        "/proc", {FileSharingTraffic::kFileSharingPorts.begin(), FileSharingTraffic::kFileSharingPorts.end()});
    std::chrono::nanoseconds now{0};
    sampler->sample(now);
    std::vector<double> times;
    std::chrono::nanoseconds cpu{0};
    for (auto _ : state) {
        for (int i = 0; i < kOpeningsPerSample; ++i)
            server.openUnrelatedConnection();
        const auto cpuBefore = threadCpuTime();
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sampler->sample(now += CachedActivityStatistics::kSampleInterval));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        cpu += threadCpuTime() - cpuBefore;
        state.SetIterationTime(took.count());
        times.push_back(took.count());
    }
    std::ranges::sort(times);
    state.counters["min_ms"] = times.front() * 1e3;
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
    state.counters["max_ms"] = times.back() * 1e3;
    // The samples' time over the time they stand for.
    state.counters["share_pct"] = 100.0 * static_cast<double>(cpu.count()) / static_cast<double>(now.count());
}
// A minute of samples at the program's cadence.
BENCHMARK(BM_SampleAfterOpenings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(150);

}  // namespace

BENCHMARK_MAIN();
