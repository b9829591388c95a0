// The entry point of the module the executable loads the Qt Widgets back-end from.
#include <QApplication>

#include "platform/qt/QtGuiServices.h"

extern "C" __attribute__((visibility("default"))) void torpora_start_qt_gui(
    int& argc, char** argv, std::unique_ptr<QCoreApplication>& application, platform::QtGuiServices& services)
{
    application = std::make_unique<QApplication>(argc, argv);
    services = platform::makeQtGuiServices();
}

// The loader calls it through this type.
[[maybe_unused]] static constexpr platform::QtGuiEntry* kEntryType = &torpora_start_qt_gui;
