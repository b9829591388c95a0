#pragma once
#include <memory>
#include <vector>

class QWidget;

namespace platform {

class QtControlWindow;

// Where Tab and Shift+Tab take the focus in a dialog: to the next or previous
// control in template order that is a tab stop and can take the focus, from
// wherever the focus is, tab stop or not. A radio group's tab stop is its
// checked button; the template's when none is checked.
class DialogTabOrder {
public:
    explicit DialogTabOrder(const std::vector<std::unique_ptr<QtControlWindow>>& controls) : m_controls(controls) {}

    // The control's widget to focus next; null when no control can take the focus.
    QWidget* next(const QWidget* from, bool forward) const;
    // Chains every control's widget in template order, so that Qt's own walks agree.
    void chainWidgets() const;

private:
    bool isTabStop(const QtControlWindow& control) const;

    const std::vector<std::unique_ptr<QtControlWindow>>& m_controls;
};

}  // namespace platform
