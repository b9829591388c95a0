/*
 * Carries the window operations of a dialog control over to its Qt widget. Text, check state and
 * selection depend on the widget's kind, which is found by casting at each call; a kind that lacks
 * the feature is left alone or gives an empty answer. The methods check for a missing widget, so a
 * control without one can still be asked for its state.
 */
#include "platform/qt/QtControlWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/AnimationTarget.h"
#include "platform/qt/QtDialogWindow.h"

namespace platform {
namespace {

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. A rectangle at (10, 20) of size 30x40 gives {10, 20, 40, 60}; right() would give 39.
RECT toRect(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace

QtControlWindow::QtControlWindow(QtDialogWindow& dialog, const res::ControlTemplate& control, QWidget* widget)
    : ControlWindow(dialog, control), m_widget(widget)
{
}

QtControlWindow::~QtControlWindow()
{
    // From here virtual calls still reach this class's overrides; in a base class's destructor
    // they no longer would.
    notifyDestroyed();
}

std::string QtControlWindow::text() const
{
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(m_widget))
        text = edit->text();
    else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(m_widget))
        text = multiLine->toPlainText();
    else if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        text = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(m_widget))
        text = group->title();
    else if (auto* label = qobject_cast<QLabel*>(m_widget))
        text = label->text();
    else if (m_widget)
        text = m_widget->property("windowText").toString();
    // Widgets of no kind named above answer with the property that setText() stored, and a missing
    // widget with an empty string.
    return text.toStdString();
}

void QtControlWindow::setText(const std::string& text)
{
    const QString value = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(m_widget))
        edit->setText(value);
    else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(m_widget))
        multiLine->setPlainText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        button->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(m_widget))
        group->setTitle(value);
    else if (auto* label = qobject_cast<QLabel*>(m_widget))
        label->setText(value);
    else if (m_widget) {
        // A control Qt draws no text of is named by its text for screen readers.
        m_widget->setProperty("windowText", value);
        m_widget->setAccessibleName(value);
    }
    // Every control of this back-end lies in one of its dialogs.
    static_cast<QtDialogWindow*>(parent())->controlTextChanged();
}

bool QtControlWindow::isEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

void QtControlWindow::setEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

bool QtControlWindow::isVisible() const
{
    // Asks whether the control itself was hidden, so it can be true before the dialog is shown.
    return m_widget && !m_widget->isHidden();
}

int QtControlWindow::checkState() const
{
    auto* button = qobject_cast<QAbstractButton*>(m_widget);
    return button && button->isCheckable() && button->isChecked() ? 1 : 0;
}

void QtControlWindow::setCheckState(int state)
{
    auto* button = qobject_cast<QAbstractButton*>(m_widget);
    if (!button || !button->isCheckable())
        return;
    // An exclusive group keeps one button checked; unchecking them all needs it lifted.
    const bool lift = m_radioGroup && !state && button->isChecked();
    if (lift) {
        m_radioGroup->setExclusive(false);
        button->setAutoExclusive(false);
    }
    // Every nonzero state checks the button, so a 2 set here reads back as 1 from checkState().
    button->setChecked(state != 0);
    // Without this the group would let several buttons be checked from then on.
    if (lift) {
        button->setAutoExclusive(true);
        m_radioGroup->setExclusive(true);
    }
}

void QtControlWindow::setFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

bool QtControlWindow::hasFocus() const
{
    // The window keeps its focus control also while it is not the active window.
    return m_widget && m_widget->window()->focusWidget() == m_widget;
}

void QtControlWindow::selectAll()
{
    if (auto* edit = qobject_cast<QLineEdit*>(m_widget))
        edit->selectAll();
    else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(m_widget))
        multiLine->selectAll();
}

RECT QtControlWindow::windowRect() const
{
    // The position is relative to the parent widget, not to the screen, whereas clientRect()
    // starts at (0, 0).
    return m_widget ? toRect(m_widget->geometry()) : RECT{};
}

RECT QtControlWindow::clientRect() const
{
    return m_widget ? toRect(m_widget->rect()) : RECT{};
}

AnimationTarget* QtControlWindow::animation()
{
    // Null for a widget that does not implement AnimationTarget, so callers have to check.
    return dynamic_cast<AnimationTarget*>(m_widget.data());
}

}  // namespace platform
