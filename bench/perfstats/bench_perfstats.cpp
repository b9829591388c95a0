#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>

#include <benchmark/benchmark.h>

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

// A file server's listeners and many connections that are not file sharing: the
// kernel filters them, and walks its table only after a connection was opened.
class BusyServer {
public:
    static constexpr int kUnrelatedConnections = 1000;

    BusyServer()
    {
        // Each connection takes two descriptors here.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        m_sockets.push_back(listenOn(AF_INET, 445));
        m_sockets.push_back(listenOn(AF_INET6, 445));
        const int unrelated = listenOn(AF_INET, 0);
        m_sockets.push_back(unrelated);
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(unrelated, reinterpret_cast<sockaddr*>(&address), &length);
        m_unrelatedPort = ntohs(address.sin_port);
        for (int i = 0; i < kUnrelatedConnections; ++i) {
            openUnrelatedConnection();
            m_sockets.push_back(::accept4(unrelated, nullptr, nullptr, SOCK_CLOEXEC));
        }
    }
    ~BusyServer()
    {
        for (const int fd : m_sockets)
            ::close(fd);
    }
    // False when the listeners could not be made (port 445 needs root, and a free port).
    bool isValid() const
    {
        return std::ranges::none_of(m_sockets, [](int fd) { return fd < 0; });
    }

    void openUnrelatedConnection()
    {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_unrelatedPort);
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            m_sockets.push_back(-1);
            return;
        }
        m_sockets.push_back(client);
    }

private:
    static int listenOn(int family, std::uint16_t port)
    {
        const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage storage{};
        socklen_t length;
        // On loopback only: nothing of this is for the network.
        if (family == AF_INET) {
            auto* address = reinterpret_cast<sockaddr_in*>(&storage);
            address->sin_family = AF_INET;
            address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address->sin_port = htons(port);
            length = sizeof *address;
        } else {
            auto* address = reinterpret_cast<sockaddr_in6*>(&storage);
            address->sin6_family = AF_INET6;
            address->sin6_addr = in6addr_loopback;
            address->sin6_port = htons(port);
            const int on = 1;
            ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
            length = sizeof *address;
        }
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0
            || ::listen(fd, kUnrelatedConnections) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        return fd;
    }

    std::vector<int> m_sockets;
    std::uint16_t m_unrelatedPort = 0;
};

constexpr const char* kNoServer =
    "cannot listen on port 445 (needs root and a free port; try a private network namespace)";

// The file-sharing part of a sample alone: the rest is the same in every setting.
void BM_FileSharingThisMachine(benchmark::State& state)
{
    FileSharingConnectionWatch watch(kPorts, "/proc/net/snmp");
    std::chrono::nanoseconds now{0};
    for (auto _ : state)
        benchmark::DoNotOptimize(watch.poll(now += kApart));
}
BENCHMARK(BM_FileSharingThisMachine)->Unit(benchmark::kMicrosecond);

void BM_FileSharingBusyServer(benchmark::State& state)
{
    BusyServer server;
    if (!server.isValid()) {
        state.SkipWithError(kNoServer);
        return;
    }
    FileSharingConnectionWatch watch(kPorts, "/proc/net/snmp");
    std::chrono::nanoseconds now{0};
    for (auto _ : state)
        benchmark::DoNotOptimize(watch.poll(now += kApart));
}
BENCHMARK(BM_FileSharingBusyServer)->Unit(benchmark::kMicrosecond);

// With a connection opened before every poll, which makes each walk the table.
void BM_FileSharingBusyServerAfterAnOpening(benchmark::State& state)
{
    BusyServer server;
    if (!server.isValid()) {
        state.SkipWithError(kNoServer);
        return;
    }
    FileSharingConnectionWatch watch(kPorts, "/proc/net/snmp");
    std::chrono::nanoseconds now{0};
    for (auto _ : state) {
        state.PauseTiming();
        server.openUnrelatedConnection();
        state.ResumeTiming();
        benchmark::DoNotOptimize(watch.poll(now += kApart));
    }
}
BENCHMARK(BM_FileSharingBusyServerAfterAnOpening)->Unit(benchmark::kMicrosecond)->Iterations(500);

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
