// The process entry: sets up Qt and the services, then runs the application object.
#include <QApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/WinApp.h"
#include "platform/linux/DisplayChoice.h"
#include "platform/linux/InformationRequest.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/PrintableText.h"
#include "platform/linux/SettingsProfileStore.h"
#include "platform/linux/StandardStreams.h"
#include "platform/linux/ThreadStart.h"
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

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " and ") + name;
    return list;
}

void reportUnusableDisplay(const platform::DisplayChoice& choice, const char* programName)
{
    if (!choice.untried().empty())
        std::fprintf(stderr, "%s: the display named in %s could not be tried: %s; going on without a display.\n",
                     programName, joined(choice.untried()).c_str(), choice.whyUntried().c_str());
    if (!choice.unusable().empty())
        std::fprintf(stderr, "%s: the display named in %s cannot be used; going on without a display.\n", programName,
                     joined(choice.unusable()).c_str());
    std::fflush(stderr);
}

int reportNoThread(int error, const char* programName)
{
    std::fprintf(stderr,
                 "%s: The computer was not suspended:\n"
                 "No new thread can be started (%s), and the system message bus cannot be reached without one.\n"
                 "Too many processes may be running for this user (see ulimit -u).\n",
                 programName, std::strerror(error));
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

    static char programName[] = "Torpora";
    char* const argv0 = argc > 0 ? argv[0] : programName;
    std::string platformName;
    std::vector<char*> qtArguments{argv0};

    platform::DisplayChoice display =
        information.asked() ? platform::DisplayChoice() : platform::DisplayChoice::fromEnvironment();
    if (display.hasDisplay()) {
        static char platformOption[] = "-platform";
        platformName = display.qtPlatform();
        qtArguments.push_back(platformOption);
        qtArguments.push_back(platformName.data());
    }
    qtArguments.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size()) - 1;

    // Without a thread Qt's D-Bus, and its X connection, would wait for one for ever.
    const int threadError = information.asked() ? 0 : platform::threadStartError();
    std::unique_ptr<QCoreApplication> qt;
    if (display.hasDisplay() && threadError == 0)
        qt = std::make_unique<QApplication>(qtArgc, qtArguments.data());
    else
        qt = std::make_unique<QCoreApplication>(qtArgc, qtArguments.data());
    display.releaseProbe();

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
    reportUnusableDisplay(display, shownName.c_str());
    if (threadError != 0)
        return reportNoThread(threadError, shownName.c_str());

    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    platform::Services services = platform::makeLinuxServices(display.hasDisplay(), appName);
    platform::ServicesInstallation installed(services);
    app->SetStartup(appName, arguments);
    const int status = app->InitInstance();
    services.windows->runEnded(status, services.statistics->firstActivity());
    return status;
}
