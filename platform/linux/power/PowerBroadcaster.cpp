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
    : m_bus(std::move(bus)), m_statusChanges(eventLoop, kBurstMs, [] { broadcast(PBT_APMPOWERSTATUSCHANGE); }),
      m_poller(eventLoop, std::move(sysfsRoot), kPollMs, [this] { m_statusChanges.notify(); })
{
    TopLevelWindows::addListener(this);
    if (TopLevelWindows::anyOpen())
        startWatching();
}

PowerBroadcaster::~PowerBroadcaster()
{
    TopLevelWindows::removeListener(this);
}

void PowerBroadcaster::windowOpened()
{
    if (!isWatching())
        startWatching();
}

void PowerBroadcaster::startWatching()
{
    m_watcher = std::make_unique<PowerSignalWatcher>(m_bus);
    PowerSignalWatcher* watcher = m_watcher.get();
    QObject::connect(watcher, &PowerSignalWatcher::powerChanged, watcher, [this] { m_statusChanges.notify(); });
    // The machine may sleep at once, so this one does not wait for a burst to end.
    QObject::connect(watcher, &PowerSignalWatcher::sleepAnnounced, watcher, [] { broadcast(PBT_APMQUERYSUSPEND); });
    QObject::connect(watcher, &PowerSignalWatcher::upowerStarted, watcher, [this] { onUPowerStarted(); });
    QObject::connect(watcher, &PowerSignalWatcher::upowerStopped, watcher, [this] { onUPowerStopped(); });
    // Watching comes first, so that UPower cannot come or go unseen after the look.
    if (!watcher->isUPowerRunning())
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
