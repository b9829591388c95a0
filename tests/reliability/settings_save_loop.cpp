// Saves the nine settings in a loop, alternating the two value sets, and prints
// a line after each value it saved, until it is killed.
// Usage: settings_save_loop CONFIG_HOME
#include <cstdio>

#include <QCoreApplication>

#include "platform/linux/settings/SettingsProfileStore.h"
#include "tests/reliability/SettingsValueSets.h"

using namespace settings_value_sets;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONFIG_HOME\n", argv[0]);
        return 2;
    }
    platform::SettingsProfileStore store(argv[1]);
    store.open(kCompany, kApplication);
    for (unsigned long round = 1;; ++round) {
        const auto& values = kValues[round % 2];
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (!store.write(kSection, kNames[i], values[i])) {
                std::fprintf(stderr, "saving %s failed\n", kNames[i]);
                return 1;
            }
            std::printf("%lu %zu\n", round, i);
            std::fflush(stdout);
        }
    }
}
