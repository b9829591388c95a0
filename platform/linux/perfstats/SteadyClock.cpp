/*
 * Gives std::chrono::steady_clock's reading as nanoseconds since that clock's epoch.
 */
#include "platform/linux/perfstats/SteadyClock.h"

namespace platform {

std::chrono::nanoseconds SteadyClock::now() const
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

}  // namespace platform
