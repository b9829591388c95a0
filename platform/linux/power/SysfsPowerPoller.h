#pragma once
#include <functional>
#include <optional>

#include <QString>

#include "platform/WinTypes.h"
#include "platform/linux/power/PowerObservation.h"
#include "platform/linux/power/SysfsPowerReader.h"

namespace platform {

class EventLoop;

// Reads the kernel's power supply class now and then while it runs and tells
// when what it reads differs from the read before: the stand-in for UPower's
// signals while UPower is not there.
class SysfsPowerPoller {
public:
    SysfsPowerPoller(EventLoop& eventLoop, QString sysfsRoot, UINT intervalMs, std::function<void()> onChange);
    ~SysfsPowerPoller();
    SysfsPowerPoller(const SysfsPowerPoller&) = delete;
    SysfsPowerPoller& operator=(const SysfsPowerPoller&) = delete;

    // Takes the status as it is now as the one to compare with; nothing when
    // it runs already.
    void start();
    void stop();

private:
    void poll();

    EventLoop& m_eventLoop;
    SysfsPowerReader m_reader;
    UINT m_intervalMs;
    std::function<void()> m_onChange;
    UINT_PTR m_timer = 0;
    // Nothing when the tree could not be read: becoming readable is a change too.
    std::optional<PowerObservation> m_last;
};

}  // namespace platform
