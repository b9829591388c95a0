#pragma once
#include "platform/WinPower.h"
#include "platform/linux/power/PowerObservation.h"

namespace platform {

// Puts an observation in the terms of the system's power status record.
// Both readers go through this one rule, so UPower and sysfs never disagree on it.
class PowerStatusClassifier {
public:
    static SYSTEM_POWER_STATUS classify(const PowerObservation& observation);

private:
    static BYTE acLineStatus(PowerObservation::Mains mains);
    static BYTE batteryFlag(const PowerObservation& observation);
    static BYTE chargeFlag(const PowerObservation& observation);
};

}  // namespace platform
