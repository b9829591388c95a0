/*
 * Acts on a dialog as a user would and reads back what that user would see. Clicks, keys and
 * closing go to the Qt widgets beneath the dialog, while typing and the queries use the general
 * window interface. A control that isn't there makes an action do nothing and a query answer false
 * or empty.
 */
#include "platform/fake/FakeUser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTest>

#include "platform/qt/QtControlWindow.h"
#include "platform/qt/QtDialogWindow.h"

namespace platform::fake {
namespace {

QtDialogWindow& dialogOf(DialogWindow& dialog)
{
    // The cast to a reference throws std::bad_cast for a dialog that Qt did not draw.
    return dynamic_cast<QtDialogWindow&>(dialog);
}

QWidget* widgetOf(DialogWindow& dialog, int controlId)
{
    // A missing control and one of another window class both end as null here.
    auto* control = dynamic_cast<QtControlWindow*>(dialog.child(controlId));
    return control ? control->widget() : nullptr;
}

}  // namespace

void FakeUser::click(DialogWindow& dialog, int controlId)
{
    // The cast passes null through and also rejects widgets that aren't buttons; Qt's click()
    // ignores a disabled button.
    if (auto* button = qobject_cast<QAbstractButton*>(widgetOf(dialog, controlId)))
        button->click();
}

void FakeUser::type(DialogWindow& dialog, int controlId, const std::string& text)
{
    if (ControlWindow* control = dialog.child(controlId))
        control->setText(text);
}

void FakeUser::pressEscape(DialogWindow& dialog)
{
    QTest::keyClick(dialogOf(dialog).widget(), Qt::Key_Escape);
}

void FakeUser::pressEnter(DialogWindow& dialog)
{
    // The key goes to the widget holding the dialog's focus, as from a keyboard, or to the dialog
    // itself if none has it.
    QWidget* target = dialogOf(dialog).widget()->focusWidget();
    QTest::keyClick(target ? target : dialogOf(dialog).widget(), Qt::Key_Return);
}

void FakeUser::closeWindow(DialogWindow& dialog)
{
    QCloseEvent event;
    QApplication::sendEvent(dialogOf(dialog).widget(), &event);
}

bool FakeUser::isEnabled(DialogWindow& dialog, int controlId)
{
    ControlWindow* control = dialog.child(controlId);
    return control && control->isEnabled();
}

bool FakeUser::isChecked(DialogWindow& dialog, int controlId)
{
    ControlWindow* control = dialog.child(controlId);
    // Any nonzero state counts, so an indeterminate box (2) reads as checked.
    return control && control->checkState() != 0;
}

std::string FakeUser::text(DialogWindow& dialog, int controlId)
{
    ControlWindow* control = dialog.child(controlId);
    return control ? control->text() : std::string();
}

int FakeUser::focusedControl(DialogWindow& dialog)
{
    for (int i = 0; i < dialog.childCount(); ++i)
        if (dialog.childAt(i)->hasFocus())
            return dialog.childAt(i)->controlId();
    // Also the answer when the focused control's own ID is 0.
    return 0;
}

}  // namespace platform::fake
