// What one tick of the activity probe costs the program: both probes on, the four
// values read through the registry calls from this machine's statistics, served
// from the cache between samples as while a dialog is open. And how long the
// probe takes to see file-sharing traffic that starts at a random moment.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/ActivityMonitor.h"
#include "platform/Platform.h"
#include "platform/linux/perfstats/ProcActivityStatistics.h"

namespace {

void BM_ActivityTimerProc(benchmark::State& state)
{
    platform::Services services;
    services.statistics = std::make_unique<platform::ProcActivityStatistics>();
    platform::ServicesInstallation installed(services);
    if (RegOpenKeyExA(HKEY_DYN_DATA, g_strPerfStatKey, 0, KEY_QUERY_VALUE, &g_hPerfStatKey) != ERROR_SUCCESS) {
        state.SkipWithError("the statistics cannot be opened here");
        return;
    }
    g_nDosBox = 0;
    g_nNetActivity = 0;
    // The first tick samples; the ticks measured are served from that sample, and
    // from a fresh one whenever the statistics' interval has passed, as in the program.
    ActivityTimerProc(nullptr, WM_TIMER, 1, 0);
    for (auto _ : state)
        ActivityTimerProc(nullptr, WM_TIMER, 1, 0);
    RegCloseKey(g_hPerfStatKey);
    g_hPerfStatKey = nullptr;
}
BENCHMARK(BM_ActivityTimerProc);

// The program's timer interval.
constexpr auto kTick = std::chrono::milliseconds(2);
constexpr auto kGiveUp = std::chrono::seconds(5);

class Socket {
public:
    explicit Socket(int fd = -1) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

sockaddr_in smbOnLoopback()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(445);
    return address;
}

std::unique_ptr<Socket> connectToSmb()
{
    auto client = std::make_unique<Socket>(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = smbOnLoopback();
    if (client->fd() < 0 || ::connect(client->fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return nullptr;
    return client;
}

// Opens a connection on 127.0.0.1 that is not file sharing every 200 ms while it
// lives, as a busy machine does; each closes when the next is open.
class ConnectionChurn {
public:
    ConnectionChurn() : m_thread([this] { run(); }) {}
    ~ConnectionChurn()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run()
    {
        const Socket listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener.fd(), 4) != 0
            || ::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        std::unique_ptr<Socket> client;
        std::unique_ptr<Socket> server;
        for (auto next = std::chrono::steady_clock::now(); !m_stop;
             std::this_thread::sleep_until(next += std::chrono::milliseconds(200))) {
            client = std::make_unique<Socket>(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            if (::connect(client->fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                server = std::make_unique<Socket>(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
        }
    }

    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// From the first byte sent on 127.0.0.1:445 to the flag, with the network probe
// ticking every 2 ms. The traffic starts at a random moment after the first tick.
void detectionLatency(benchmark::State& state, bool onANewConnection, bool underChurn = false)
{
    // Non-blocking, so that dropping the queued connections stops when there are none.
    const Socket listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_in address = smbOnLoopback();
    const int on = 1;
    ::setsockopt(listener.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listener.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener.fd(), 64) != 0) {
        state.SkipWithError("cannot listen on port 445 (needs root and a free port; try a private network namespace)");
        return;
    }
    platform::Services services;
    services.statistics = std::make_unique<platform::ProcActivityStatistics>();
    platform::ServicesInstallation installed(services);
    g_nDosBox = 1;
    g_nNetActivity = 0;
    std::mt19937 random(445);
    std::uniform_int_distribution<int> phaseTicks(0, 250);
    const std::vector<char> chunk(16 * 1024, 'x');
    std::vector<double> latencies;
    const std::unique_ptr<ConnectionChurn> churn = underChurn ? std::make_unique<ConnectionChurn>() : nullptr;

    for (auto _ : state) {
        std::vector<std::unique_ptr<Socket>> sockets;
        if (!onANewConnection)
            sockets.push_back(connectToSmb());
        g_bActivitySeen = 0;
        // The statistics stay open, as through a run.
        if (!g_hPerfStatKey
            && RegOpenKeyExA(HKEY_DYN_DATA, g_strPerfStatKey, 0, KEY_QUERY_VALUE, &g_hPerfStatKey) != ERROR_SUCCESS) {
            state.SkipWithError("the statistics cannot be opened here");
            return;
        }
        if (churn) {
            // Past the sample that saw the last traffic.
            for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                 std::chrono::steady_clock::now() < until;) {
                std::this_thread::sleep_for(kTick);
                ActivityTimerProc(nullptr, WM_TIMER, 1, 0);
            }
            g_bActivitySeen = 0;
        }
        ActivityTimerProc(nullptr, WM_TIMER, 1, 0);
        for (int ticks = phaseTicks(random); ticks > 0; --ticks) {
            std::this_thread::sleep_for(kTick);
            ActivityTimerProc(nullptr, WM_TIMER, 1, 0);
        }

        const auto started = std::chrono::steady_clock::now();
        if (onANewConnection)
            sockets.push_back(connectToSmb());
        if (!sockets.back() || ::send(sockets.back()->fd(), chunk.data(), chunk.size(), 0) <= 0) {
            state.SkipWithError("cannot send to 127.0.0.1:445");
            return;
        }
        while (!g_bActivitySeen && std::chrono::steady_clock::now() - started < kGiveUp) {
            std::this_thread::sleep_for(kTick);
            ActivityTimerProc(nullptr, WM_TIMER, 1, 0);
        }
        const std::chrono::duration<double> latency = std::chrono::steady_clock::now() - started;
        if (!churn) {
            RegCloseKey(g_hPerfStatKey);
            g_hPerfStatKey = nullptr;
        }
        if (!g_bActivitySeen) {
            state.SkipWithError("the traffic was not seen");
            return;
        }
        state.SetIterationTime(latency.count());
        latencies.push_back(latency.count());
        // The connections the listener queued are dropped with it.
        while (Socket(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)).fd() >= 0) {}
    }
    if (g_hPerfStatKey) {
        RegCloseKey(g_hPerfStatKey);
        g_hPerfStatKey = nullptr;
    }
    std::ranges::sort(latencies);
    state.counters["median_ms"] = latencies[latencies.size() / 2] * 1e3;
    state.counters["max_ms"] = latencies.back() * 1e3;
}

void BM_DetectionLatencyNewConnection(benchmark::State& state)
{
    detectionLatency(state, true);
}
BENCHMARK(BM_DetectionLatencyNewConnection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_DetectionLatencyExistingConnection(benchmark::State& state)
{
    detectionLatency(state, false);
}
BENCHMARK(BM_DetectionLatencyExistingConnection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// While other connections are opened every 200 ms, beside a server that listens on
// the file-sharing ports: every poll after an accepted connection walks the table.
void BM_DetectionLatencyNewConnectionUnderChurn(benchmark::State& state)
{
    detectionLatency(state, true, true);
}
BENCHMARK(BM_DetectionLatencyNewConnectionUnderChurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
