#include "platform/linux/power/PowerStatusClassifier.h"

#include <cmath>

namespace platform {

namespace {

// Below these the battery is critical or low, above the last it is high.
constexpr int kCriticalBelowPercent = 5;
constexpr int kLowBelowPercent = 33;
constexpr int kHighAbovePercent = 66;

}  // namespace

SYSTEM_POWER_STATUS PowerStatusClassifier::classify(const PowerObservation& observation)
{
    SYSTEM_POWER_STATUS status;
    status.ACLineStatus = acLineStatus(observation.mains);
    status.BatteryFlag = batteryFlag(observation);
    if (observation.batteryPresent && observation.percentage)
        status.BatteryLifePercent = static_cast<BYTE>(std::lround(*observation.percentage));
    return status;
}

BYTE PowerStatusClassifier::acLineStatus(PowerObservation::Mains mains)
{
    switch (mains) {
    case PowerObservation::Mains::kOnline:
        return AC_LINE_ONLINE;
    case PowerObservation::Mains::kOffline:
        return AC_LINE_OFFLINE;
    case PowerObservation::Mains::kUnknown:
        break;
    }
    return AC_LINE_UNKNOWN;
}

// One value, never a combination of bits: the program compares the whole byte.
BYTE PowerStatusClassifier::batteryFlag(const PowerObservation& observation)
{
    if (!observation.batteryPresent)
        return BATTERY_FLAG_NO_BATTERY;
    if (observation.charging)
        return BATTERY_FLAG_CHARGING;
    // On mains a battery that does not charge is full or held at its charge:
    // its level is no warning.
    if (observation.mains == PowerObservation::Mains::kOnline)
        return 0;
    // Off mains, or not known to be on it: the level is what there is to tell.
    return chargeFlag(observation);
}

BYTE PowerStatusClassifier::chargeFlag(const PowerObservation& observation)
{
    using Level = PowerObservation::ChargeLevel;
    const std::optional<double>& percent = observation.percentage;
    const std::optional<Level>& level = observation.level;

    if (level == Level::kCritical || (percent && *percent < kCriticalBelowPercent))
        return BATTERY_FLAG_CRITICAL;
    if (level == Level::kLow || (percent && *percent < kLowBelowPercent))
        return BATTERY_FLAG_LOW;
    // A percentage is more precise than a coarse level, so it decides high or not.
    if (percent)
        return *percent > kHighAbovePercent ? BATTERY_FLAG_HIGH : 0;
    if (level == Level::kHigh)
        return BATTERY_FLAG_HIGH;
    if (level == Level::kNormal)
        return 0;
    return BATTERY_FLAG_UNKNOWN;
}

}  // namespace platform
