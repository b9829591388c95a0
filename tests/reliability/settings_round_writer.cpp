// Saves nine settings of its own, named "<prefix> 1" to "<prefix> 9", once per
// round with the round's number as their value, then ends.
// Usage: settings_round_writer CONFIG_HOME PREFIX ROUNDS
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>

#include "platform/linux/SettingsProfileStore.h"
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
    for (int round = 1; round <= rounds; ++round) {
        for (int i = 1; i <= 9; ++i) {
            const std::string name = std::string(argv[2]) + ' ' + std::to_string(i);
            if (!store.write(kSection, name, std::to_string(round))) {
                std::fprintf(stderr, "saving %s in round %d failed\n", name.c_str(), round);
                return 1;
            }
        }
    }
    return 0;
}
