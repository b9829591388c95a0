#pragma once
#include "platform/WinTypes.h"
#include "platform/Window.h"

namespace platform {

class Menu;
class ToolTips;

// What a desktop adds to a dialog it shows: the frame with its window menu,
// minimize box and attention hint, the tooltips over its controls, and the
// surface it paints on. A window without a desktop has none of it.
class DesktopFrame {
public:
    virtual bool isIconic() const = 0;
    // Asks for the user's attention (invert) or clears the request.
    virtual void flash(bool invert) = 0;
    // The window menu; null when the template asks for none.
    virtual Menu* systemMenu() = 0;
    virtual ToolTips* toolTips() = 0;
    // The surface to draw on while the window paints itself; null at any other time.
    virtual DeviceContext* paintSurface() = 0;
    // What the frame does with a message of its own (WM_SYSCOMMAND, WM_SETICON,
    // ...) that nobody else handled.
    virtual LRESULT defaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // The frame of a window, or null when the window has none.
    static DesktopFrame* of(Window* window) { return dynamic_cast<DesktopFrame*>(window); }

protected:
    ~DesktopFrame() = default;
};

}  // namespace platform
