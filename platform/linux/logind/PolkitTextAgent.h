#pragma once
#include <sys/types.h>

namespace platform {

// polkit's text agent (pkttyagent) for this process, while the object lives, so
// that a user at a terminal without a desktop can type the password that
// suspending may need. With a desktop session its own agent asks instead.
class PolkitTextAgent {
public:
    // Starts the agent when one is installed and waits (briefly) until it is
    // ready; without one nothing happens and polkit decides without asking.
    PolkitTextAgent();
    ~PolkitTextAgent();
    PolkitTextAgent(const PolkitTextAgent&) = delete;
    // Whether the agent was started, and may ask on the terminal.
    bool started() const { return m_pid > 0; }
    PolkitTextAgent& operator=(const PolkitTextAgent&) = delete;

private:
    pid_t m_pid = -1;
};

}  // namespace platform
