#pragma once
#include <QDBusConnection>
#include <QString>

#include "platform/linux/power/SysfsPowerReader.h"
#include "platform/linux/power/UPowerReader.h"
#include "platform/services/PowerStatusSource.h"

namespace platform {

// The machine's power status: from UPower while it answers, else from sysfs.
class LinuxPowerStatusSource : public PowerStatusSource {
public:
    // bus: where UPower is asked, normally the system bus.
    // sysfsRoot: the kernel's power supply class, /sys/class/power_supply.
    LinuxPowerStatusSource(QDBusConnection bus, QString sysfsRoot);

    bool read(SYSTEM_POWER_STATUS& status) override;

private:
    UPowerReader m_upower;
    SysfsPowerReader m_sysfs;
};

}  // namespace platform
