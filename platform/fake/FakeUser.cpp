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

QtDialogWindow& dialogOf(Window& dialog)
{
    return dynamic_cast<QtDialogWindow&>(dialog);
}

QWidget* widgetOf(Window& dialog, int controlId)
{
    auto* control = dynamic_cast<QtControlWindow*>(dialog.child(controlId));
    return control ? control->widget() : nullptr;
}

}  // namespace

void FakeUser::click(Window& dialog, int controlId)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widgetOf(dialog, controlId)))
        button->click();
}

void FakeUser::type(Window& dialog, int controlId, const std::string& text)
{
    if (Window* control = dialog.child(controlId))
        control->setText(text);
}

void FakeUser::pressEscape(Window& dialog)
{
    QTest::keyClick(dialogOf(dialog).widget(), Qt::Key_Escape);
}

void FakeUser::pressEnter(Window& dialog)
{
    QWidget* target = dialogOf(dialog).widget()->focusWidget();
    QTest::keyClick(target ? target : dialogOf(dialog).widget(), Qt::Key_Return);
}

void FakeUser::closeWindow(Window& dialog)
{
    QCloseEvent event;
    QApplication::sendEvent(dialogOf(dialog).widget(), &event);
}

bool FakeUser::isEnabled(Window& dialog, int controlId)
{
    Window* control = dialog.child(controlId);
    return control && control->isEnabled();
}

bool FakeUser::isChecked(Window& dialog, int controlId)
{
    Window* control = dialog.child(controlId);
    return control && control->checkState() != 0;
}

std::string FakeUser::text(Window& dialog, int controlId)
{
    Window* control = dialog.child(controlId);
    return control ? control->text() : std::string();
}

int FakeUser::focusedControl(Window& dialog)
{
    for (int i = 0; i < dialog.childCount(); ++i)
        if (dialog.childAt(i)->hasFocus())
            return dialog.childAt(i)->controlId();
    return 0;
}

}  // namespace platform::fake
