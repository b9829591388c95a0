#pragma once
#include <chrono>

namespace platform {

// Time since a fixed but arbitrary start; it never goes backwards.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual std::chrono::nanoseconds now() const = 0;
};

}  // namespace platform
