#pragma once
#include <optional>

namespace platform {

// What a power source reader saw, before it is put in the system's terms.
struct PowerObservation {
    enum class Mains { kOnline, kOffline, kUnknown };
    // Ordered from empty to full, so the fuller of two levels compares greater.
    enum class ChargeLevel { kCritical, kLow, kNormal, kHigh };

    Mains mains = Mains::kUnknown;
    // A battery that powers the machine; a mouse's or a keyboard's does not count.
    bool batteryPresent = false;
    bool charging = false;
    // 0..100, as the source gives it: a limit is met or not by the exact value.
    std::optional<double> percentage = std::nullopt;
    // The source's own judgement of the charge, where it gives one.
    std::optional<ChargeLevel> level = std::nullopt;

    bool operator==(const PowerObservation&) const = default;
};

}  // namespace platform
