// What one tick of the activity probe costs the program: both probes on, the four
// values read through the registry calls from this machine's statistics, served
// from the cache between samples as while a dialog is open.
#include <memory>

#include <benchmark/benchmark.h>

#include "app/ActivityMonitor.h"
#include "platform/Platform.h"
#include "platform/linux/ProcActivityStatistics.h"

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

}  // namespace

BENCHMARK_MAIN();
