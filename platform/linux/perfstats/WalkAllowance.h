#pragma once
#include <chrono>
#include <optional>

namespace platform {

// How often the kernel's whole connection table may be walked. A walk costs
// milliseconds on a large table, and a busy machine opens connections all the
// time, so walks are allowed at a steady rate with a small reserve: after a quiet
// spell an opening is looked at at once, while a stream of them costs one walk
// per kInterval.
class WalkAllowance {
public:
    static constexpr int kReserve = 4;
    static constexpr std::chrono::seconds kInterval{1};

    // Whether a walk may be made at now, a monotonic time; if so, it is counted.
    bool take(std::chrono::nanoseconds now);

private:
    // The time by which the reserve is full again; the reserve is full before the first walk.
    std::optional<std::chrono::nanoseconds> m_fullAt;
};

}  // namespace platform
