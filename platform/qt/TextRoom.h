#pragma once

class QWidget;

namespace platform {

// Whether a control's text fits in the room its style leaves for it: a text
// that runs past its control's width, or wraps onto more lines than it has,
// needs a wider control; a line taller than its control, a taller one.
class TextRoom {
public:
    struct Shortfall {
        bool width = false;
        bool height = false;
    };

    // wraps: the control breaks its text into lines (multi-line buttons, static texts).
    static Shortfall of(QWidget* control, bool wraps);
};

}  // namespace platform
