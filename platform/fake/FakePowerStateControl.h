#pragma once
#include <string>
#include <vector>

#include "platform/services/PowerStateControl.h"

namespace platform::fake {

// Records the suspend requests; accepts them unless told otherwise.
class FakePowerStateControl : public PowerStateControl {
public:
    struct Request {
        bool toDisk;
        bool force;
    };
    std::vector<Request> requests;
    bool accept = true;
    std::string reason;

    bool suspend(bool toDisk, bool force) override
    {
        requests.push_back({toDisk, force});
        return accept;
    }
    std::string failureReason() const override { return accept ? std::string() : reason; }
};

}  // namespace platform::fake
