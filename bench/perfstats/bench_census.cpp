// What the process census costs on this machine's /proc with a thousand more
// processes: a census once every process is known, with and without a pid handed
// out since the last one, the first census of a run (every process new), and a
// whole statistics sample with its census. Run in a PID namespace of its own
// (unshare --pid --fork --mount-proc) it counts exactly its own processes, and no
// other program hands out pids in it.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/linux/perfstats/ActivitySampler.h"
#include "platform/linux/perfstats/FileSharingTraffic.h"
#include "platform/linux/perfstats/ProcessCensus.h"

using platform::ActivitySampler;
using platform::FileSharingTraffic;
using platform::ProcessCensus;

namespace {

constexpr int kProcesses = 1000;
constexpr int kCrowd = 10000;

// Children that wait, doing nothing, until the pipe is closed.
class IdleProcesses {
public:
    IdleProcesses()
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            throw std::runtime_error("cannot make a pipe");
        m_wait = pipe[0];
        m_release = pipe[1];
    }
    void growTo(int count)
    {
        while (this->count() < count) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(m_release);
                char byte;
                while (::read(m_wait, &byte, 1) > 0) {}
                ::_exit(0);
            }
            if (child < 0)
                return;
            m_children.push_back(child);
        }
    }
    IdleProcesses(const IdleProcesses&) = delete;
    IdleProcesses& operator=(const IdleProcesses&) = delete;
    ~IdleProcesses()
    {
        ::close(m_wait);
        ::close(m_release);
        for (const pid_t child : m_children)
            ::waitpid(child, nullptr, 0);
    }
    int count() const { return static_cast<int>(m_children.size()); }

private:
    std::vector<pid_t> m_children;
    int m_wait = -1;
    int m_release = -1;
};

// Started for all the benchmarks, more for those of the crowd (which run last), and
// given time to settle: a process that has just started is looked at on every census
// for its first seconds.
const IdleProcesses& idleProcesses(benchmark::State& state, int count = kProcesses)
{
    static IdleProcesses idle;
    if (idle.count() < count) {
        idle.growTo(count);
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    state.counters["spawned"] = idle.count();
    if (idle.count() < count)
        state.SkipWithError("cannot start the processes");
    return idle;
}

void BM_CensusThousandProcesses(benchmark::State& state)
{
    idleProcesses(state);
    const auto census = ProcessCensus::open("/proc");
    census->countVirtualMachines();
    for (auto _ : state)
        benchmark::DoNotOptimize(census->countVirtualMachines());
}
BENCHMARK(BM_CensusThousandProcesses)->Unit(benchmark::kMicrosecond);

// A pid handed out since the last census (here to a thread that has already ended)
// makes the census list the pids handed out since.
void censusAfterANewPid(benchmark::State& state, int processes)
{
    idleProcesses(state, processes);
    const auto census = ProcessCensus::open("/proc");
    census->countVirtualMachines();
    for (auto _ : state) {
        state.PauseTiming();
        std::thread([] {}).join();
        state.ResumeTiming();
        benchmark::DoNotOptimize(census->countVirtualMachines());
    }
}

void BM_CensusThousandProcessesAfterANewPid(benchmark::State& state)
{
    censusAfterANewPid(state, kProcesses);
}
BENCHMARK(BM_CensusThousandProcessesAfterANewPid)->Unit(benchmark::kMicrosecond);

// The first census of a run reads every process.
void BM_FirstCensusThousandProcesses(benchmark::State& state)
{
    idleProcesses(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProcessCensus::open("/proc")->countVirtualMachines());
}
BENCHMARK(BM_FirstCensusThousandProcesses)->Unit(benchmark::kMicrosecond);

void BM_SampleThousandRealProcesses(benchmark::State& state)
{
    idleProcesses(state);
    const auto sampler = ActivitySampler::open(
        "/proc", {FileSharingTraffic::kFileSharingPorts.begin(), FileSharingTraffic::kFileSharingPorts.end()});
    // Far enough apart that every sample counts the processes, whatever the cadence.
    constexpr std::chrono::seconds kApart{60};
    std::chrono::nanoseconds now{0};
    sampler->sample(now);
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler->sample(now += kApart));
}
BENCHMARK(BM_SampleThousandRealProcesses)->Unit(benchmark::kMicrosecond);

// The same census among ten thousand processes; these run last, as they start the
// rest of the crowd.
void BM_CensusTenThousandProcessesAfterANewPid(benchmark::State& state)
{
    censusAfterANewPid(state, kCrowd);
}
BENCHMARK(BM_CensusTenThousandProcessesAfterANewPid)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
