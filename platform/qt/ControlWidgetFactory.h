#pragma once
#include <QWidget>

#include "platform/resources/Resources.h"

namespace platform {

// Makes the Qt widget that stands for a control template.
class ControlWidgetFactory {
public:
    static QWidget* create(const res::ControlTemplate& control, QWidget* dialog);
    // Frames and group boxes lie behind the other controls.
    static bool isBackdrop(const res::ControlTemplate& control);
    // Sizes a picture control as the window system does: to its icon or bitmap, or,
    // with SS_CENTERIMAGE, at least as large as it. Other controls stay as they are.
    static void fitToPicture(const res::ControlTemplate& control, QWidget* widget);
    // Lets a read-only text that lies on a push button's face be drawn as part of the
    // button's label, where the label leaves a gap ("--") for it; false when it has none.
    static bool showOnFace(QWidget* button, QWidget* text);
};

}  // namespace platform
