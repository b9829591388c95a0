#pragma once
#include "platform/linux/frontend/FrontEnd.h"

namespace platform {

// The front end's message boxes and sounds, chosen when the first is wanted.
class FrontEndAlerts final : public Alerts {
public:
    explicit FrontEndAlerts(FrontEnd& frontEnd) : m_frontEnd(frontEnd) {}
    void beep(UINT type) override { m_frontEnd.alerts().beep(type); }
    int messageBox(Window* owner, const std::string& text, const std::string& caption, UINT type,
                   const std::string& detail) override
    {
        return m_frontEnd.alerts().messageBox(owner, text, caption, type, detail);
    }

private:
    FrontEnd& m_frontEnd;
};

}  // namespace platform
