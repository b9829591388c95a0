// The process entry: sets up Qt and the services, then runs the application object.
#include <QApplication>
#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/WinApp.h"
#include "platform/linux/LinuxServices.h"

int main(int argc, char** argv)
{
    // Qt takes its own options out of argv; the program sees the command line as given.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);

    const bool display = platform::hasDisplay();
    std::unique_ptr<QCoreApplication> qt;
    if (display)
        qt = std::make_unique<QApplication>(argc, argv);
    else
        qt = std::make_unique<QCoreApplication>(argc, argv);

    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    const std::string appName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    QCoreApplication::setApplicationName(QString::fromStdString(appName));

    platform::Services services = platform::makeLinuxServices(display, appName);
    platform::ServicesInstallation installed(services);
    app->SetStartup(appName, arguments);
    return app->InitInstance();
}
