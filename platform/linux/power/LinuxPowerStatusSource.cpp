/*
 * Answers a status query with a single observation, UPower's or else the one from sysfs, and has
 * it classified; the two are not mixed.
 */
#include "platform/linux/power/LinuxPowerStatusSource.h"

#include <utility>

#include "platform/linux/power/PowerStatusClassifier.h"

namespace platform {

LinuxPowerStatusSource::LinuxPowerStatusSource(QDBusConnection bus, QString sysfsRoot)
    : m_upower(std::move(bus)), m_sysfs(std::move(sysfsRoot))
{
    // The listener hears of windows opened from here on; those already open are asked after next.
    TopLevelWindows::addListener(this);
    if (TopLevelWindows::anyOpen())
        m_upower.startWatching();
}

LinuxPowerStatusSource::~LinuxPowerStatusSource()
{
    TopLevelWindows::removeListener(this);
}

void LinuxPowerStatusSource::windowOpened()
{
    m_upower.startWatching();
}

bool LinuxPowerStatusSource::read(SYSTEM_POWER_STATUS& status)
{
    std::optional<PowerObservation> observation = m_upower.read();
    if (!observation)
        observation = m_sysfs.read();
    // With neither source answering, the caller's status stays untouched.
    if (!observation)
        return false;
    status = PowerStatusClassifier::classify(*observation);
    return true;
}

}  // namespace platform
