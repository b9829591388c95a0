#pragma once
#include <QDBusConnection>
#include <QString>

#include "platform/TopLevelWindows.h"
#include "platform/linux/power/SysfsPowerReader.h"
#include "platform/linux/power/UPowerStatusModel.h"
#include "platform/services/PowerStatusSource.h"

namespace platform {

// The machine's power status: from UPower while it answers, else from sysfs.
// Once a window is open the status is read again on every power notice, so
// from then on UPower's own signals keep it, and a slow daemon cannot hold up
// the window's thread.
class LinuxPowerStatusSource final : public PowerStatusSource, private TopLevelWindows::Listener {
public:
    // bus: where UPower is asked, normally the system bus.
    // sysfsRoot: the kernel's power supply class, /sys/class/power_supply.
    LinuxPowerStatusSource(QDBusConnection bus, QString sysfsRoot);
    ~LinuxPowerStatusSource() override;
    LinuxPowerStatusSource(const LinuxPowerStatusSource&) = delete;
    LinuxPowerStatusSource& operator=(const LinuxPowerStatusSource&) = delete;

    bool read(SYSTEM_POWER_STATUS& status) override;

    bool isWatching() const { return m_upower.isWatching(); }

private:
    void windowOpened() override;

    UPowerStatusModel m_upower;
    SysfsPowerReader m_sysfs;
};

}  // namespace platform
