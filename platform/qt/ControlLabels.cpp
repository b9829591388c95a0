/*
 * Pairs the edits of a dialog with their static texts by comparing the template rectangles, in
 * dialog units, and makes the text found the edit's buddy. An edit with no text close enough is
 * left as it is.
 */
#include "platform/qt/ControlLabels.h"

#include <QLabel>

#include "platform/WinStyles.h"
#include "platform/qt/QtControlWindow.h"

namespace platform {
namespace {

// How far, in dialog units, a label may stand from the control it names.
constexpr int kLabelGap = 4;

bool isTextLabel(const res::ControlTemplate& control)
{
    const DWORD type = control.style & SS_TYPEMASK;
    return control.className == "static" && !control.text.empty()
        && (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
}

bool endsLeftOf(const res::ControlTemplate& label, const res::ControlTemplate& control)
{
    const int right = label.x + label.cx;
    const bool sameLine = label.y < control.y + control.cy && control.y < label.y + label.cy;
    // The label may overlap the control by one unit or stop up to kLabelGap short of it: for an
    // edit at x = 50 its right edge must lie from 46 to 51.
    return sameLine && right <= control.x + 1 && right >= control.x - kLabelGap;
}

bool endsAbove(const res::ControlTemplate& label, const res::ControlTemplate& control)
{
    const int bottom = label.y + label.cy;
    const bool overlapping = label.x < control.x + control.cx && control.x < label.x + label.cx;
    return overlapping && bottom <= control.y + 1 && bottom >= control.y - kLabelGap;
}

QLabel* labelFor(const std::vector<std::unique_ptr<QtControlWindow>>& controls, const res::ControlTemplate& control)
{
    // Placement is the outer loop, so a label on the left wins even over one above that comes
    // earlier in the list; within one placement the first in the list wins.
    for (auto* placed : {&endsLeftOf, &endsAbove})
        for (const auto& each : controls)
            if (isTextLabel(each->controlTemplate()) && placed(each->controlTemplate(), control))
                return qobject_cast<QLabel*>(each->widget());
    return nullptr;
}

}  // namespace

void ControlLabels::attach(const std::vector<std::unique_ptr<QtControlWindow>>& controls)
{
    for (const auto& control : controls) {
        if (control->controlTemplate().className != "edit")
            continue;
        if (QLabel* label = labelFor(controls, control->controlTemplate()))
            label->setBuddy(control->widget());
    }
}

}  // namespace platform
