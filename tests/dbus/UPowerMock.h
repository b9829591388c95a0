#pragma once
#include "tests/dbus/DbusMockTemplate.h"

// The daemon's numbers for a device's Type, State and WarningLevel.
namespace upower {
constexpr uint kTypeUnknown = 0;
constexpr uint kTypeBattery = 2;
constexpr uint kTypeUps = 3;
constexpr uint kCharging = 1;
constexpr uint kDischarging = 2;
constexpr uint kFullyCharged = 4;
constexpr uint kPendingCharge = 5;
constexpr uint kWarningUnknown = 0;
constexpr uint kWarningNone = 1;
constexpr uint kWarningLow = 3;
constexpr uint kWarningCritical = 4;
constexpr uint kWarningAction = 5;
}  // namespace upower

// python-dbusmock's upower template.
class UPowerMock final : public DbusMockTemplate {
public:
    explicit UPowerMock(const PrivateBus& bus);

    // Sets the display device's properties, in the daemon's own types.
    bool setDisplayDevice(uint type, uint state, double percentage, bool isPresent, uint warningLevel);
    bool setOnBattery(bool onBattery);
    // Adds a discharging battery of its own, e.g. a mouse's, at the percentage.
    bool addDischargingDevice(const QString& name, double percentage);
    // Changes the percentage of that device, which says so in a signal of its own.
    bool setDevicePercentage(const QString& name, double percentage);
    // From now on the display device's properties and its path are given only
    // after the delay; the daemon's signals still go out at once.
    bool answerDisplayDeviceAfter(int delayMs);
    // From now on the daemon answers for its properties as they were when asked,
    // and is unplugged before the answer goes out: its signal comes first.
    bool unplugWhileAnswering();
    // Puts the display device, a charging battery at 57 %, under another name
    // among the devices, which GetDisplayDevice gives from now on.
    bool moveDisplayDevice(const QString& name);
    // How often the daemon was asked where its display device is; -1 when the mock cannot tell.
    int displayDevicePathCalls();
};
