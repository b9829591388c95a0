#include "platform/linux/power/PowerBroadcaster.h"

#include <utility>

#include "platform/TopLevelWindows.h"
#include "platform/WinUser.h"

namespace platform {

namespace {

void broadcast(WPARAM event)
{
    TopLevelWindows::broadcast(WM_POWERBROADCAST, event, 0);
}

}  // namespace

PowerBroadcaster::PowerBroadcaster(QDBusConnection bus, QString sysfsRoot, EventLoop& eventLoop)
    : m_statusChanges(eventLoop, kBurstMs, [] { broadcast(PBT_APMPOWERSTATUSCHANGE); })
    , m_poller(eventLoop, std::move(sysfsRoot), kPollMs, [this] { m_statusChanges.notify(); })
    , m_watcher(std::move(bus))
{
    QObject::connect(&m_watcher, &PowerSignalWatcher::powerChanged, &m_watcher, [this] { m_statusChanges.notify(); });
    // The machine may sleep at once, so this one does not wait for a burst to end.
    QObject::connect(&m_watcher, &PowerSignalWatcher::sleepAnnounced, &m_watcher,
                     [] { broadcast(PBT_APMQUERYSUSPEND); });
    QObject::connect(&m_watcher, &PowerSignalWatcher::upowerStarted, &m_watcher, [this] { onUPowerStarted(); });
    QObject::connect(&m_watcher, &PowerSignalWatcher::upowerStopped, &m_watcher, [this] { onUPowerStopped(); });
    // Watching comes first, so that UPower cannot come or go unseen after the look.
    if (!m_watcher.isUPowerRunning())
        m_poller.start();
}

// The status is read from elsewhere from now on, and changes may have been
// missed on the way: the windows read it anew.
void PowerBroadcaster::onUPowerStarted()
{
    m_poller.stop();
    m_statusChanges.notify();
}

void PowerBroadcaster::onUPowerStopped()
{
    m_poller.start();
    m_statusChanges.notify();
}

}  // namespace platform
