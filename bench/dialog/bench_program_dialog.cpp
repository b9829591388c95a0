// The program's settings dialog as the executable runs it: the Linux services,
// then InitInstance. The stopwatch watches from outside the program and ends the
// process; the program itself is not changed for measuring.
#include <QApplication>
#include <cstdio>
#include <string>

#include "DialogStopwatch.h"
#include "platform/afx/WinApp.h"
#include "platform/linux/LinuxServices.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const std::optional<std::chrono::milliseconds> hold = DialogStopwatch::holdFromArguments(argc, argv);
    if (!hold) {
        std::fprintf(stderr, "usage: %s first-paint | idle SECONDS\n", argv[0]);
        return 2;
    }
    DialogStopwatch stopwatch(*hold);
    application.installEventFilter(&stopwatch);

    // Named as the executable, so that it reads the program's settings.
    const std::string appName = "Torpora";
    QCoreApplication::setApplicationName(QString::fromStdString(appName));
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    platform::Services services = platform::makeLinuxServices(true, appName);
    platform::ServicesInstallation installed(services);
    app->SetStartup(appName, {});
    return app->InitInstance();
}
