// What the nine reads of a run's start cost: a store made afresh, as each run
// makes one, on a settings file of the given size (its [Settings] first, then
// another section padding it).
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/linux/settings/SettingsProfileStore.h"

namespace {

constexpr std::array kNames{"Grace Period", "Mains Enable", "Battery Enable", "Mains Mode",  "Battery Mode",
                            "Mains Nice",   "Battery Nice", "DOS Box",        "Net Activity"};

class ScratchHome {
public:
    explicit ScratchHome(std::size_t size)
    {
        char pattern[] = "/tmp/bench-settings-XXXXXX";
        m_path = ::mkdtemp(pattern);
        std::filesystem::create_directories(m_path + "/Ostrelle");
        std::string text = "[Settings]\nMains Enable=0\nBattery Enable=0\n[Other]\n";
        while (text.size() < size)
            text += "; padding to make the file large\n";
        if (std::FILE* file = std::fopen((m_path + "/Ostrelle/Torpora.ini").c_str(), "w")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
    }
    ~ScratchHome() { std::filesystem::remove_all(m_path); }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void BM_ReadNineSettings(benchmark::State& state)
{
    const ScratchHome home(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        platform::SettingsProfileStore store(home.path());
        store.open("Ostrelle", "Torpora");
        for (const char* name : kNames)
            benchmark::DoNotOptimize(store.read("Settings", name));
    }
}
BENCHMARK(BM_ReadNineSettings)->Arg(100)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
