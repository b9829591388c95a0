#pragma once
#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

// The time since boot in the clock ticks of /proc/<pid>/stat, where a process's
// start time is given in them.
inline std::uint64_t ticksSinceBoot()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const auto hertz = static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK));
    return static_cast<std::uint64_t>(now.tv_sec) * hertz
        + static_cast<std::uint64_t>(now.tv_nsec) * hertz / 1'000'000'000u;
}

}  // namespace platform
