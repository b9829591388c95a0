#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/WinTypes.h"

namespace platform {

class Window;

// The tooltips of a dialog: a text per control, shown when the mouse rests on it.
// The mouse messages reach it relayed by the program.
class ToolTips {
public:
    virtual ~ToolTips() = default;
    virtual void activate(bool active) = 0;
    // text is asked for when the tip is shown.
    virtual void addTool(Window& control, std::function<std::string()> text) = 0;
    virtual void relay(const MSG& msg) = 0;
    // The text the control's tip shows, or nothing for a control without one.
    virtual std::optional<std::string> toolText(Window& control) const = 0;
    // The control whose tip is showing or about to show, or null.
    virtual Window* pendingTool() const = 0;
};

}  // namespace platform
