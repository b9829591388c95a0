// Builds a power supply class from arbitrary text and reads it as the kernel's.
// Each line "SUPPLY/ATTRIBUTE=CONTENT" makes one attribute file, for the supplies
// and attributes listed below; other lines are left out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "ScratchDirectory.h"
#include "platform/linux/power/PowerStatusClassifier.h"
#include "platform/linux/power/SysfsPowerReader.h"

namespace {

constexpr std::array<const char*, 4> kSupplies{"AC", "BAT0", "BAT1", "hidpp_battery_0"};
constexpr std::array<const char*, 9> kAttributes{"type",     "scope",          "online",     "present",    "status",
                                                 "capacity", "capacity_level", "energy_now", "energy_full"};

// Enough to give every attribute of every supply; more would only slow the fuzzing down.
constexpr int kMostLines = 64;

// The listed name the text names, or null.
template <std::size_t N>
const char* listed(const std::array<const char*, N>& names, std::string_view text)
{
    for (const char* name : names)
        if (text == name)
            return name;
    return nullptr;
}

void buildSupplies(ScratchDirectory& root, std::string_view text)
{
    for (int lines = 0; !text.empty() && lines < kMostLines; ++lines) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        const std::size_t slash = line.find('/');
        const std::size_t equals = line.find('=');
        if (slash == std::string_view::npos || equals == std::string_view::npos || equals < slash)
            continue;
        const char* supply = listed(kSupplies, line.substr(0, slash));
        const char* attribute = listed(kAttributes, line.substr(slash + 1, equals - slash - 1));
        if (supply && attribute)
            root.write(std::string(supply) + '/' + attribute, std::string(line.substr(equals + 1)) + '\n');
    }
}

bool oneOf(BYTE value, std::initializer_list<BYTE> allowed)
{
    for (const BYTE each : allowed)
        if (value == each)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchDirectory root;
    root.clear();
    buildSupplies(root, std::string_view(reinterpret_cast<const char*>(data), size));

    const std::optional<platform::PowerObservation> observation =
        platform::SysfsPowerReader(QString::fromStdString(root.path().string())).read();
    // The root is there and readable, so the reader always answers.
    FUZZ_CHECK(observation.has_value());
    FUZZ_CHECK(!observation->percentage || (*observation->percentage >= 0 && *observation->percentage <= 100));
    if (!observation->batteryPresent)
        FUZZ_CHECK(!observation->charging && !observation->percentage && !observation->level);

    const SYSTEM_POWER_STATUS status = platform::PowerStatusClassifier::classify(*observation);
    FUZZ_CHECK(oneOf(status.ACLineStatus, {AC_LINE_OFFLINE, AC_LINE_ONLINE, AC_LINE_UNKNOWN}));
    FUZZ_CHECK(oneOf(status.BatteryFlag, {0, 1, 2, 4, 8, 128, 255}));
    FUZZ_CHECK(status.BatteryLifePercent <= 100 || status.BatteryLifePercent == 255);
    return 0;
}
