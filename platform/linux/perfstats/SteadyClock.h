#pragma once
#include "platform/linux/perfstats/MonotonicClock.h"

namespace platform {

// The system's steady clock. The C library reads it through the vDSO, so the
// activity probe can ask it on every tick without entering the kernel.
class SteadyClock final : public MonotonicClock {
public:
    std::chrono::nanoseconds now() const override;
};

}  // namespace platform
