// Saves nine settings of its own, named "<prefix> 1" to "<prefix> 9", once per
// round with the round's number as their value, then prints for each the last
// round whose save succeeded ("<prefix> 3 40"; 0 for none) and ends.
// A save may fail only by waiting out the lock's bound, as under a load that
// keeps the other writer's save from finishing; any other failure ends the run.
// Usage: settings_round_writer CONFIG_HOME PREFIX ROUNDS
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>

#include "platform/linux/settings/SettingsProfileStore.h"
#include "tests/reliability/SettingsValueSets.h"

using namespace settings_value_sets;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CONFIG_HOME PREFIX ROUNDS\n", argv[0]);
        return 2;
    }
    platform::SettingsProfileStore store(argv[1]);
    store.open(kCompany, kApplication);
    const int rounds = std::atoi(argv[3]);
    std::array<int, 9> lastSaved{};
    int timedOut = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (int i = 1; i <= 9; ++i) {
            const std::string name = std::string(argv[2]) + ' ' + std::to_string(i);
            const auto start = std::chrono::steady_clock::now();
            if (store.write(kSection, name, std::to_string(round))) {
                lastSaved[i - 1] = round;
                continue;
            }
            const auto waited = std::chrono::steady_clock::now() - start;
            if (waited < platform::SettingsProfileStore::kLockPatience) {
                std::fprintf(
                    stderr, "saving %s in round %d failed after %lld ms, within the lock's bound\n", name.c_str(),
                    round,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
                return 1;
            }
            ++timedOut;
        }
    }
    for (int i = 1; i <= 9; ++i)
        std::printf("%s %d %d\n", argv[2], i, lastSaved[i - 1]);
    std::fprintf(stderr, "%d saves waited out the lock's bound\n", timedOut);
    return 0;
}
