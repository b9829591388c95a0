#pragma once

#include <functional>
#include <string>

namespace platform {

// Qt starts threads of its own, its D-Bus's with the first connection, and
// waits for such a thread for ever when it cannot start. A user at the limit
// of processes (ulimit -u) may reach it after threadStartError() found a
// thread to be had. While a watch lives, Qt's report of a thread that could
// not start ends the process at once, with the status the given report
// returns; every other message goes where it went before.
//
// One watch at a time. Qt may pass messages from any of its threads, also
// while the watch goes: what they need outlives it.
class QtThreadStartWatch final {
public:
    // Writes what the user is told, given Qt's reason ("Resource temporarily
    // unavailable"), and returns the exit status.
    using Report = std::function<int(const std::string& reason)>;

    explicit QtThreadStartWatch(Report report);
    ~QtThreadStartWatch();
    QtThreadStartWatch(const QtThreadStartWatch&) = delete;
    QtThreadStartWatch& operator=(const QtThreadStartWatch&) = delete;
};

}  // namespace platform
