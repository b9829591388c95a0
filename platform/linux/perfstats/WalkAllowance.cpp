#include "platform/linux/perfstats/WalkAllowance.h"

#include <algorithm>

namespace platform {

bool WalkAllowance::take(std::chrono::nanoseconds now)
{
    // The reserve is kept as the time it takes to fill up again.
    const std::chrono::nanoseconds fullAt = std::max(m_fullAt.value_or(now), now);
    if (fullAt - now > (kReserve - 1) * std::chrono::nanoseconds(kInterval))
        return false;
    m_fullAt = fullAt + kInterval;
    return true;
}

}  // namespace platform
