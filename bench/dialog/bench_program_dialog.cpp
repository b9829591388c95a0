// The program's settings dialog as the executable runs it: the Linux services,
// then InitInstance, with the Qt Widgets back-end linked in rather than loaded. The stopwatch watches from outside the
// program and ends the process; the program itself is not changed for measuring.
#include <QApplication>
#include <string>

#include "DialogStopwatch.h"
#include "GuiFrontEnd.h"
#include "platform/afx/WinApp.h"
#include "platform/linux/startup/LinuxServices.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const std::unique_ptr<DialogStopwatch> stopwatch = DialogStopwatch::watch(application, argc, argv);
    if (!stopwatch)
        return 2;

    // Named as the executable, so that it reads the program's settings.
    const std::string appName = "Torpora";
    QCoreApplication::setApplicationName(QString::fromStdString(appName));
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    GuiFrontEnd frontEnd;
    platform::Services services = platform::makeLinuxServices(frontEnd, appName);
    platform::ServicesInstallation installed(services);
    app->SetStartup(appName, {});
    return app->InitInstance();
}
