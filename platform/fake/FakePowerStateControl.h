#pragma once
#include <string>
#include <vector>

#include "platform/services/PowerStateControl.h"

namespace platform::fake {

// Records the suspend requests; accepts them unless told otherwise.
class FakePowerStateControl final : public PowerStateControl {
public:
    struct Request {
        bool toDisk;
        bool force;
    };
    std::vector<Request> requests;
    bool accept = true;
    std::string reason;
    // The modes the system says it cannot have, and what it was asked.
    bool suspendAllowed = true;
    bool hibernateAllowed = true;
    std::vector<bool> checks;

    bool suspend(bool toDisk, bool force) override
    {
        requests.push_back({toDisk, force});
        m_refused = !accept;
        return accept;
    }
    bool isAllowed(bool toDisk) override
    {
        checks.push_back(toDisk);
        m_refused = !(toDisk ? hibernateAllowed : suspendAllowed);
        return !m_refused;
    }
    std::string failureReason() const override { return m_refused ? reason : std::string(); }

private:
    bool m_refused = false;
};

}  // namespace platform::fake
