#pragma once
#include "platform/Window.h"

namespace platform {

class AnimationTarget;

// What a desktop adds to a control it shows: a text the user can select, and
// the clip player of an animation control. A control without a desktop has neither.
class DesktopControl {
public:
    // Selects the whole text of an edit control.
    virtual void selectAll() = 0;
    // The clip player of an animation control; null for every other control.
    virtual AnimationTarget* animation() = 0;

    // The desktop side of a window, or null when the window has none.
    static DesktopControl* of(Window* window) { return dynamic_cast<DesktopControl*>(window); }

protected:
    ~DesktopControl() = default;
};

}  // namespace platform
