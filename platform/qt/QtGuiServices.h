#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "platform/services/Alerts.h"
#include "platform/services/Icons.h"
#include "platform/services/WindowFactory.h"

class QCoreApplication;

namespace platform {

class Window;

// What the Qt Widgets back-end provides: the windows, the message boxes, the
// icons, and the desktop's tokens for programs started on a window's behalf.
struct QtGuiServices {
    std::unique_ptr<Alerts> alerts;
    std::unique_ptr<WindowFactory> windows;
    std::unique_ptr<Icons> icons;
    // Empty off Wayland; see XdgOpenShell.
    std::function<QString(Window* owner)> launchToken;
};

// The back-end's services, for a process whose QApplication is running.
QtGuiServices makeQtGuiServices();

// The desktop entry the windows belong to (torpora.desktop).
inline constexpr const char* kDesktopEntry = "torpora";

// The module the executable loads the back-end from, when a window is to be
// shown, and its one entry point: it starts a QApplication on the command line,
// which must stay alive as long as the application does, and fills in the
// services. The caller has ended its QCoreApplication before, as Qt allows only
// one application object at a time.
inline constexpr const char* kQtGuiModuleName = "libtorpora-gui.so";
inline constexpr const char* kQtGuiEntryName = "torpora_start_qt_gui";
using QtGuiEntry = void(int& argc, char** argv, std::unique_ptr<QCoreApplication>& application,
                        QtGuiServices& services);

}  // namespace platform
