#include "platform/linux/posix/DeadlinePoll.h"

#include <cerrno>
#include <poll.h>

namespace platform {

bool readableBefore(int descriptor, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // Rounded up, so that a wait never ends before the deadline it was given.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiting{descriptor, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

}  // namespace platform
