#pragma once
#include <chrono>
#include <string>
#include <sys/types.h>

namespace platform {

// A connection to an X server, made to find out whether it can be used. It is
// held until let go: an X server with no client left resets itself, which
// would hold up the connection that follows by tens of milliseconds.
class XDisplayProbe {
public:
    // Connects to the server named like DISPLAY, with the user's Xauthority,
    // within the bound. A server that never answers (an unreachable host, a
    // stopped server) counts as unusable once the bound has passed.
    XDisplayProbe(const std::string& name, std::chrono::milliseconds bound);
    ~XDisplayProbe();
    XDisplayProbe(const XDisplayProbe&) = delete;
    XDisplayProbe& operator=(const XDisplayProbe&) = delete;

    bool answered() const { return m_answered; }
    // Why the server could not be tried at all: the errno of a fork that
    // failed (too many processes), else 0.
    int forkError() const { return m_forkError; }
    // Closes the connection.
    void letGo();

private:
    bool m_answered = false;
    int m_forkError = 0;
    pid_t m_child = -1;
    int m_hold = -1;  // the child holds the connection while this is open
};

}  // namespace platform
