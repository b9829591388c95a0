#pragma once
#include <optional>

#include "platform/services/PowerStatusSource.h"

namespace platform::fake {

// Answers with the status a test set, or fails while it is empty.
class FakePowerStatus final : public PowerStatusSource {
public:
    std::optional<SYSTEM_POWER_STATUS> status;
    int reads = 0;

    void set(BYTE acLineStatus, BYTE batteryFlag)
    {
        SYSTEM_POWER_STATUS value;
        value.ACLineStatus = acLineStatus;
        value.BatteryFlag = batteryFlag;
        status = value;
    }

    bool read(SYSTEM_POWER_STATUS& out) override
    {
        ++reads;
        if (!status)
            return false;
        out = *status;
        return true;
    }
};

}  // namespace platform::fake
