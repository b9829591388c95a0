// The process entry: sets up Qt and the services, then runs the application object.
#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/WinApp.h"
#include "platform/linux/frontend/LazyFrontEnd.h"
#include "platform/linux/frontend/QtApplicationObject.h"
#include "platform/linux/settings/SettingsProfileStore.h"
#include "platform/linux/startup/InformationRequest.h"
#include "platform/linux/startup/LinuxServices.h"
#include "platform/linux/startup/QtThreadStartWatch.h"
#include "platform/linux/startup/StandardStreams.h"
#include "platform/linux/startup/ThreadStart.h"
#include "platform/linux/text/PrintableText.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"

namespace {

// The file the program's settings live in: its maker's folder is the string the
// program hands SetRegistryKey.
std::string settingsFile(const std::string& appName)
{
    const std::string_view* company = platform::res::findString(IDS_COMPANY);
    platform::SettingsProfileStore store(platform::SettingsProfileStore::defaultConfigHome());
    store.open(company ? std::string(*company) : std::string(), appName);
    return store.filePath();
}

// As the program ends when the system refuses to suspend.
constexpr int kSystemUnreachableStatus = 6;

int reportNoThread(const std::string& reason, const std::string& programName)
{
    std::fprintf(stderr,
                 "%s: The computer was not suspended:\n"
                 "No new thread can be started (%s), and the system message bus cannot be reached without one.\n"
                 "Too many processes may be running for this user (see ulimit -u).\n",
                 programName.c_str(), reason.c_str());
    std::fflush(stderr);
    return kSystemUnreachableStatus;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::openClosedStandardStreams();
    platform::surviveLostOutput();

    // The command line is the program's alone: Qt gets none of it, so that
    // options such as -display or -platform cannot change what a run does.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const platform::InformationRequest information = platform::InformationRequest::of(arguments);

    // Qt's GUI starts only once a window is to be shown; the decision before it
    // needs QtCore alone.
    platform::QtApplicationObject qt(argc > 0 ? argv[0] : "Torpora");

    const std::string appName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    QCoreApplication::setApplicationName(QString::fromStdString(appName));
    // The executable's name and the settings' place are anyone's choice: shown escaped.
    const std::string shownName = platform::printableText(appName);
    if (information.asked()) {
        if (information.answer(stdout, shownName, platform::printableText(settingsFile(appName))))
            return 0;
        // As other tools do: an answer that went nowhere is a failure.
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", shownName.c_str(), std::strerror(errno));
        return 1;
    }
    // Without a thread Qt's D-Bus, and its X connection, would wait for one for ever.
    if (const int threadError = platform::threadStartError())
        return reportNoThread(std::strerror(threadError), shownName);

    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    platform::LazyFrontEnd frontEnd(qt, appName, shownName);
    platform::Services services = [&] {
        // The services connect to the system bus, and Qt's D-Bus starts its thread then.
        const platform::QtThreadStartWatch watch(
            [&shownName](const std::string& reason) { return reportNoThread(reason, shownName); });
        return platform::makeLinuxServices(frontEnd, appName);
    }();
    platform::ServicesInstallation installed(services);
    app->SetStartup(appName, arguments);
    const int status = app->InitInstance();
    services.windows->runEnded(status, services.statistics->firstActivity());
    return status;
}
