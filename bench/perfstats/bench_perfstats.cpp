#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/linux/perfstats/CachedActivityStatistics.h"
#include "platform/linux/perfstats/SteadyClock.h"

using platform::ActivitySampler;
using platform::CachedActivityStatistics;
using platform::FileSharingTraffic;

namespace {

const std::vector<std::uint16_t> kPorts(FileSharingTraffic::kFileSharingPorts.begin(),
                                        FileSharingTraffic::kFileSharingPorts.end());

// Apart, so that every sample measured takes a census of the processes too: it is
// the costly part of a sample.
constexpr std::chrono::nanoseconds kCensusApart = ActivitySampler::kCensusInterval;

constexpr std::array<const char*, 4> kValueNames{"KERNEL\\VMs", "MSNServer\\Throughput", "MSNServer\\Bytes",
                                                 "MSNServer\\Writes"};

// A proc root of plain files: processes with ordinary names and a few emulators,
// and a busy NFS server's statistics.
class ProcTree {
public:
    explicit ProcTree(int processes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "perfstats-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary directory");
        m_root = pattern;
        for (int pid = 1; pid <= processes; ++pid) {
            std::filesystem::create_directory(m_root / std::to_string(pid));
            std::ofstream(m_root / std::to_string(pid) / "comm") << (pid % 100 == 0 ? "qemu-system-x86\n" : "bash\n");
        }
        std::filesystem::create_directories(m_root / "net/rpc");
        std::ofstream(m_root / "net/rpc/nfsd")
            << "rc 0 1532 87\nfh 0 0 0 0 0\nio 1048576 2097152\n"
               "th 8 0 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000\n"
               "ra 0 0 0 0 0 0 0 0 0 0 0 0\nnet 1619 0 1619 4\nrpc 1619 0 0 0 0\n"
               "proc3 22 2 40 1 13 25 0 100 37 5 6 0 0 0 0 0 0 3 0 2 2 9 4\nproc4 2 1 1618\n"
            << "proc4ops 75" << [] {
                   std::string counts;
                   for (int i = 0; i < 75; ++i)
                       counts += ' ' + std::to_string(100 + i);
                   return counts;
               }() << '\n';
    }
    ~ProcTree() { std::filesystem::remove_all(m_root); }
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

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
        benchmark::DoNotOptimize(sampler->sample(now += kCensusApart));
}
BENCHMARK(BM_SampleThisMachine)->Unit(benchmark::kMicrosecond);

// A listener on the watched ports makes the kernel walk its connection table too.
void BM_SampleWithAListeningServer(benchmark::State& state)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return;
    }
    std::vector<std::uint16_t> ports = kPorts;
    ports.push_back(ntohs(address.sin_port));
    const auto sampler = ActivitySampler::open("/proc", ports);
    std::chrono::nanoseconds now{0};
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler->sample(now += kCensusApart));
    ::close(listener);
}
BENCHMARK(BM_SampleWithAListeningServer)->Unit(benchmark::kMicrosecond);

void BM_SampleThousandProcesses(benchmark::State& state)
{
    const ProcTree tree(1000);
    const auto sampler = ActivitySampler::open(tree.root(), kPorts);
    std::chrono::nanoseconds now{0};
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler->sample(now += kCensusApart));
}
BENCHMARK(BM_SampleThousandProcesses)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
