#pragma once
#include <cstdio>

#include "platform/services/Alerts.h"

namespace platform {

// Alerts without a display: the terminal bell and a block of text on standard
// error, answered with OK at once.
class ConsoleAlerts final : public Alerts {
public:
    explicit ConsoleAlerts(std::FILE* stream = stderr);
    void beep(UINT type) override;
    int messageBox(Window* owner, const std::string& text, const std::string& caption, UINT type,
                   const std::string& detail) override;

private:
    std::FILE* m_stream;
};

}  // namespace platform
