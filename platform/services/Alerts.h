#pragma once
#include <string>

#include "platform/WinTypes.h"

namespace platform {

class Window;

// Sounds and message boxes.
class Alerts {
public:
    virtual ~Alerts() = default;
    virtual void beep(UINT type) = 0;
    // Shows the text with an OK button and the icon of type, and the detail (when
    // not empty) apart from it; returns the button pressed.
    virtual int messageBox(Window* owner, const std::string& text, const std::string& caption, UINT type,
                           const std::string& detail) = 0;
};

}  // namespace platform
