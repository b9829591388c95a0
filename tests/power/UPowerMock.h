#pragma once
#include "tests/power/DbusMockTemplate.h"

// python-dbusmock's upower template.
class UPowerMock : public DbusMockTemplate {
public:
    explicit UPowerMock(const PrivateBus& bus);

    // Sets the display device's properties, in the daemon's own types.
    bool setDisplayDevice(uint type, uint state, double percentage, bool isPresent, uint warningLevel);
    bool setOnBattery(bool onBattery);
};
