#pragma once
#include "platform/WinUser.h"

namespace platform {

// Watches the machine's power while there are windows to tell, until its
// destruction, and tells the top-level windows of each change with WM_POWERBROADCAST (lParam 0):
// PBT_APMPOWERSTATUSCHANGE when the power status may have changed,
// PBT_APMQUERYSUSPEND when the machine is about to suspend.
class PowerEventSource {
public:
    virtual ~PowerEventSource() = default;
};

}  // namespace platform
