/*
 * Compares each sysfs reading with the one before, on an event loop timer, and calls back when
 * they differ. start() takes the first reading itself, so the status at that moment is not
 * reported.
 */
#include "platform/linux/power/SysfsPowerPoller.h"

#include <utility>

#include "platform/services/EventLoop.h"

namespace platform {

SysfsPowerPoller::SysfsPowerPoller(EventLoop& eventLoop, QString sysfsRoot, UINT intervalMs,
                                   std::function<void()> onChange)
    : m_eventLoop(eventLoop), m_reader(std::move(sysfsRoot)), m_intervalMs(intervalMs), m_onChange(std::move(onChange))
{
}

SysfsPowerPoller::~SysfsPowerPoller()
{
    stop();
}

void SysfsPowerPoller::start()
{
    if (m_timer)
        return;
    m_last = m_reader.read();
    m_timer = m_eventLoop.startTimer(nullptr, 0, m_intervalMs, [this] { poll(); });
}

void SysfsPowerPoller::stop()
{
    if (m_timer)
        m_eventLoop.stopTimer(nullptr, std::exchange(m_timer, 0));
}

void SysfsPowerPoller::poll()
{
    std::optional<PowerObservation> now = m_reader.read();
    if (now == m_last)
        return;
    // Stored before the callback: one that stops and restarts the poller leaves a newer reading
    // here, which must stay.
    m_last = std::move(now);
    m_onChange();
}

}  // namespace platform
