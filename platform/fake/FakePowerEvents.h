#pragma once
#include "platform/TopLevelWindows.h"
#include "platform/WinUser.h"
#include "platform/services/PowerEventSource.h"

namespace platform::fake {

// Tells the open windows of a power event when the test says so.
class FakePowerEvents final : public PowerEventSource {
public:
    void fire(WPARAM event = PBT_APMPOWERSTATUSCHANGE) { TopLevelWindows::broadcast(WM_POWERBROADCAST, event, 0); }
};

}  // namespace platform::fake
