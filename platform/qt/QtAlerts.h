#pragma once
#include "platform/services/Alerts.h"

namespace platform {

// The desktop's bell and Qt message boxes.
class QtAlerts final : public Alerts {
public:
    void beep(UINT type) override;
    int messageBox(Window* owner, const std::string& text, const std::string& caption, UINT type,
                   const std::string& detail) override;
};

}  // namespace platform
