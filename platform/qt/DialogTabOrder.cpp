/*
 * Decides which control takes the focus on Tab and Shift+Tab, and gives Qt's own focus chain the
 * same template order. Both walks read the dialog's control list by reference, so the list must
 * outlive this object.
 */
#include "platform/qt/DialogTabOrder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QWidget>

#include "platform/WinStyles.h"
#include "platform/qt/QtControlWindow.h"

namespace platform {

bool DialogTabOrder::isTabStop(const QtControlWindow& control) const
{
    // Checking a radio button moves its group's tab stop to it.
    if (const QButtonGroup* group = control.radioGroup(); group && group->checkedButton())
        return group->checkedButton() == control.widget();
    return control.style() & WS_TABSTOP;
}

QWidget* DialogTabOrder::next(const QWidget* from, bool forward) const
{
    const int count = static_cast<int>(m_controls.size());
    // A widget outside the list starts just beyond one end, so the first step lands on the first
    // control going forward or the last going back.
    int start = forward ? -1 : count;
    for (int i = 0; i < count; ++i)
        if (m_controls[static_cast<size_t>(i)]->widget() == from)
            start = i;
    for (int step = 1; step <= count; ++step) {
        // The remainder can be negative, hence the added count: with 4 controls, one step back
        // from 0 gives -1, then 3. The last step returns to the starting control itself.
        const int index = ((start + (forward ? step : -step)) % count + count) % count;
        const QtControlWindow& control = *m_controls[static_cast<size_t>(index)];
        QWidget* widget = control.widget();
        if (widget && isTabStop(control) && widget->isEnabled() && !widget->isHidden())
            return widget;
    }
    return nullptr;
}

void DialogTabOrder::chainWidgets() const
{
    QWidget* previous = nullptr;
    for (const auto& control : m_controls) {
        QWidget* widget = control->widget();
        // Qt leaves widgets that never take the focus out of the chain.
        if (!widget || widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

}  // namespace platform
