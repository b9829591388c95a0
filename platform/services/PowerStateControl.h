#pragma once
#include <string>

namespace platform {

// Asks the system to suspend the machine.
class PowerStateControl {
public:
    virtual ~PowerStateControl() = default;
    // toDisk: hibernate instead of suspending to RAM. force: do not wait for the
    // running applications. Returns false when the system refused or could not be
    // asked; failureReason() then says why.
    virtual bool suspend(bool toDisk, bool force) = 0;
    // Whether the system can suspend that way at all, asked before a countdown
    // so that the user is not made to wait for a refusal. A system that cannot
    // tell counts as able; false leaves the reason in failureReason().
    virtual bool isAllowed(bool toDisk) = 0;
    virtual std::string failureReason() const = 0;
};

}  // namespace platform
