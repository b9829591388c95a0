// The process entry: sets up Qt and the services, then runs the application object.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/WinApp.h"
#include "platform/linux/DisplayChoice.h"
#include "platform/linux/InformationRequest.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/PrintableText.h"
#include "platform/linux/SettingsProfileStore.h"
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
    return store.filePath().toStdString();
}

void reportUnusableDisplay(const platform::DisplayChoice& choice, const char* programName)
{
    if (choice.unusable().empty())
        return;
    std::string names;
    for (const std::string& name : choice.unusable())
        names += (names.empty() ? "" : " and ") + name;
    const std::string cause = choice.cause().empty() ? std::string() : " (" + choice.cause() + ")";
    std::fprintf(stderr, "%s: the display named in %s cannot be used%s; going on without a display.\n", programName,
                 names.c_str(), cause.c_str());
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv)
{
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

    std::unique_ptr<QCoreApplication> qt;
    if (display.hasDisplay())
        qt = std::make_unique<QApplication>(qtArgc, qtArguments.data());
    else
        qt = std::make_unique<QCoreApplication>(qtArgc, qtArguments.data());
    display.releaseProbe();

    const std::string appName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    QCoreApplication::setApplicationName(QString::fromStdString(appName));
    // The executable's name and the settings' place are anyone's choice: shown escaped.
    const std::string shownName = platform::printableText(appName);
    if (information.asked()) {
        information.answer(stdout, shownName, platform::printableText(settingsFile(appName)));
        return 0;
    }
    reportUnusableDisplay(display, shownName.c_str());

    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    platform::Services services = platform::makeLinuxServices(display.hasDisplay(), appName);
    platform::ServicesInstallation installed(services);
    app->SetStartup(appName, arguments);
    return app->InitInstance();
}
