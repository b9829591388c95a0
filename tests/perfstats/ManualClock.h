#pragma once
#include "platform/linux/perfstats/MonotonicClock.h"

// A clock that moves only when the test says so.
class ManualClock final : public platform::MonotonicClock {
public:
    std::chrono::nanoseconds now() const override { return m_now; }
    void advance(std::chrono::nanoseconds step) { m_now += step; }

private:
    // Away from zero, so that nothing can pass for "never sampled".
    std::chrono::nanoseconds m_now = std::chrono::hours(1);
};
