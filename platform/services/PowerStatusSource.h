#pragma once
#include "platform/WinPower.h"

namespace platform {

// Where the machine's power status comes from.
class PowerStatusSource {
public:
    virtual ~PowerStatusSource() = default;
    // Fills the record and returns true, or returns false when no status can be had.
    virtual bool read(SYSTEM_POWER_STATUS& status) = 0;
};

}  // namespace platform
