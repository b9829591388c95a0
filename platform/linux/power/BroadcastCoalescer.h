#pragma once
#include <functional>

#include "platform/WinTypes.h"

namespace platform {

class EventLoop;

// Gathers the changes that come in a burst into one: the first change of a
// burst starts the wait, and what comes during it is sent with it at its end.
class BroadcastCoalescer {
public:
    BroadcastCoalescer(EventLoop& eventLoop, UINT waitMs, std::function<void()> send);
    ~BroadcastCoalescer();
    BroadcastCoalescer(const BroadcastCoalescer&) = delete;
    BroadcastCoalescer& operator=(const BroadcastCoalescer&) = delete;

    void notify();

private:
    void flush();

    EventLoop& m_eventLoop;
    UINT m_waitMs;
    std::function<void()> m_send;
    UINT_PTR m_timer = 0;
};

}  // namespace platform
