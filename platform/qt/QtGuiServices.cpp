#include "platform/qt/QtGuiServices.h"

#include <QGuiApplication>

#include "platform/qt/QtAlerts.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/QtWindowFactory.h"
#include "platform/qt/WaylandActivation.h"

namespace platform {

QtGuiServices makeQtGuiServices()
{
    // The desktop entry the windows belong to; on Wayland it is their app id,
    // on X the class of their WM_CLASS, which Qt takes from the application's name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntry));
    QCoreApplication::setApplicationName(QString::fromLatin1(kDesktopEntry));
    return {std::make_unique<QtAlerts>(), std::make_unique<QtWindowFactory>(), std::make_unique<QtIcons>(),
            &WaylandActivation::launchToken};
}

}  // namespace platform
