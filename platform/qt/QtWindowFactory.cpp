/*
 * Creates the Qt window for a dialog template and hands its ownership to the caller.
 */
#include "platform/qt/QtWindowFactory.h"

#include "platform/qt/QtDialogWindow.h"

namespace platform {

std::unique_ptr<DialogWindow> QtWindowFactory::createDialog(const res::DialogTemplate& dialogTemplate, Window* owner)
{
    return std::make_unique<QtDialogWindow>(dialogTemplate, owner);
}

}  // namespace platform
