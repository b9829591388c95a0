#include "platform/linux/power/BroadcastCoalescer.h"

#include <utility>

#include "platform/services/EventLoop.h"

namespace platform {

BroadcastCoalescer::BroadcastCoalescer(EventLoop& eventLoop, UINT waitMs, std::function<void()> send)
    : m_eventLoop(eventLoop), m_waitMs(waitMs), m_send(std::move(send))
{
}

BroadcastCoalescer::~BroadcastCoalescer()
{
    if (m_timer)
        m_eventLoop.stopTimer(nullptr, m_timer);
}

void BroadcastCoalescer::notify()
{
    if (m_timer)
        return;
    m_timer = m_eventLoop.startTimer(nullptr, 0, m_waitMs, [this] { flush(); });
    // Without a timer the change would never be told: better at once than not at all.
    if (!m_timer)
        m_send();
}

void BroadcastCoalescer::flush()
{
    m_eventLoop.stopTimer(nullptr, std::exchange(m_timer, 0));
    // Changes that come while the windows handle this one start a burst of their own.
    m_send();
}

}  // namespace platform
