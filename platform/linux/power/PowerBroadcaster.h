#pragma once
#include <QDBusConnection>
#include <QString>

#include "platform/linux/power/BroadcastCoalescer.h"
#include "platform/linux/power/PowerSignalWatcher.h"
#include "platform/linux/power/SysfsPowerPoller.h"
#include "platform/services/PowerEventSource.h"

namespace platform {

class EventLoop;

// WM_POWERBROADCAST on Linux: UPower's and logind's signals, or a poll of
// sysfs while UPower is not on the bus. A burst of changes is one broadcast.
class PowerBroadcaster : public PowerEventSource {
public:
    // The gathering of a burst, and the pause between two reads of sysfs.
    static constexpr UINT kBurstMs = 300;
    static constexpr UINT kPollMs = 2000;

    // bus: where UPower and logind speak, normally the system bus.
    // sysfsRoot: the kernel's power supply class, /sys/class/power_supply.
    // eventLoop: runs the timers; it must outlive the broadcaster.
    PowerBroadcaster(QDBusConnection bus, QString sysfsRoot, EventLoop& eventLoop);

private:
    void onUPowerStarted();
    void onUPowerStopped();

    BroadcastCoalescer m_statusChanges;
    SysfsPowerPoller m_poller;
    // Last, so that it goes first and no signal reaches the others as they go.
    PowerSignalWatcher m_watcher;
};

}  // namespace platform
