#pragma once
#include <QDBusConnection>
#include <QString>
#include <memory>

#include "platform/TopLevelWindows.h"

#include "platform/linux/power/BroadcastCoalescer.h"
#include "platform/linux/power/PowerSignalWatcher.h"
#include "platform/linux/power/SysfsPowerPoller.h"
#include "platform/services/PowerEventSource.h"

namespace platform {

class EventLoop;

// WM_POWERBROADCAST on Linux: UPower's and logind's signals, or a poll of
// sysfs while UPower is not on the bus. A burst of changes is one broadcast.
// Watching begins as the first window opens, since a broadcast has nowhere to
// go before: `Torpora /run` that opens no window asks nothing of the bus for it.
class PowerBroadcaster final : public PowerEventSource, private TopLevelWindows::Listener {
public:
    // The gathering of a burst, and the pause between two reads of sysfs.
    static constexpr UINT kBurstMs = 300;
    static constexpr UINT kPollMs = 2000;

    // bus: where UPower and logind speak, normally the system bus.
    // sysfsRoot: the kernel's power supply class, /sys/class/power_supply.
    // eventLoop: runs the timers; it must outlive the broadcaster.
    PowerBroadcaster(QDBusConnection bus, QString sysfsRoot, EventLoop& eventLoop);
    ~PowerBroadcaster() override;
    PowerBroadcaster(const PowerBroadcaster&) = delete;
    PowerBroadcaster& operator=(const PowerBroadcaster&) = delete;

    bool isWatching() const { return m_watcher != nullptr; }

private:
    void windowOpened() override;
    void startWatching();
    void onUPowerStarted();
    void onUPowerStopped();

    QDBusConnection m_bus;
    BroadcastCoalescer m_statusChanges;
    SysfsPowerPoller m_poller;
    // Last, so that it goes first and no signal reaches the others as they go.
    std::unique_ptr<PowerSignalWatcher> m_watcher;
};

}  // namespace platform
