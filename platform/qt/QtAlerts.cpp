/*
 * Sounds the desktop's bell, whatever kind is asked for, and shows modal message boxes with a
 * single OK button.
 */
#include "platform/qt/QtAlerts.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/WinUser.h"
#include "platform/qt/QtDialogWindow.h"

namespace platform {

void QtAlerts::beep(UINT)
{
    QApplication::beep();
}

int QtAlerts::messageBox(Window* owner, const std::string& text, const std::string& caption, UINT type,
                         const std::string& detail)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONEXCLAMATION:
        icon = QMessageBox::Warning;
        break;
    default:
        break;
    }
    // A null owner, or one that is not a Qt dialog, gives a box without a parent.
    auto* ownerWindow = dynamic_cast<QtDialogWindow*>(owner);
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                    ownerWindow ? ownerWindow->widget() : nullptr);
    box.setTextFormat(Qt::PlainText);
    // Behind "Show Details...", as plain text like all detailed text.
    if (!detail.empty())
        box.setDetailedText(QString::fromStdString(detail));
    // Blocks until the box is closed, while a nested event loop keeps timers and other events
    // running. Closing it by Escape returns IDOK too.
    box.exec();
    return IDOK;
}

}  // namespace platform
