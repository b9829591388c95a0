#pragma once
// What kind of control a template describes, as every window system reads it.
#include <string_view>

#include "platform/WinStyles.h"
#include "platform/resources/Resources.h"

namespace platform::res {

inline bool isPushButton(std::string_view className, DWORD style)
{
    const DWORD type = style & BS_TYPEMASK;
    return className == "button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

inline bool isRadioButton(std::string_view className, DWORD style)
{
    const DWORD type = style & BS_TYPEMASK;
    return className == "button" && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

inline bool isPushButton(const ControlTemplate& control)
{
    return isPushButton(control.className, control.style);
}

inline bool isRadioButton(const ControlTemplate& control)
{
    return isRadioButton(control.className, control.style);
}

// Whether inner's rectangle lies wholly inside outer's, as a text on a button's face does.
inline bool liesWithin(const ControlTemplate& inner, const ControlTemplate& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx
        && inner.y + inner.cy <= outer.y + outer.cy;
}

}  // namespace platform::res
