#include "platform/linux/LinuxServices.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <cstdlib>
#include <unistd.h>

#include "platform/linux/ConsoleAlerts.h"
#include "platform/linux/ConsoleWindowFactory.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/ProcActivityStatistics.h"
#include "platform/linux/ProcSelfExecutable.h"
#include "platform/linux/SettingsProfileStore.h"
#include "platform/linux/XdgOpenShell.h"
#include "platform/linux/logind/LogindPowerStateControl.h"
#include "platform/linux/notices/FreedesktopNotices.h"
#include "platform/linux/power/LinuxPowerStatusSource.h"
#include "platform/linux/power/PowerBroadcaster.h"
#include "platform/qt/QtAlerts.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/QtWindowFactory.h"
#include "platform/qt/WaylandActivation.h"

namespace platform {
namespace {

const QString kDesktopEntry = QStringLiteral("torpora");

}  // namespace

Services makeLinuxServices(bool display, const std::string& appName)
{
    Services services;
    services.system = std::make_unique<LinuxSystemInfo>();
    services.powerStatus = std::make_unique<LinuxPowerStatusSource>(QDBusConnection::systemBus(),
                                                                    QStringLiteral("/sys/class/power_supply"));
    // Without a desktop, polkit can ask for a password only on the terminal, if there is one.
    const bool textAgent = !display && isatty(STDIN_FILENO);
    services.powerState = std::make_unique<LogindPowerStateControl>(QDBusConnection::systemBus(), textAgent);
    services.profile = std::make_unique<SettingsProfileStore>(SettingsProfileStore::defaultConfigHome());
    services.eventLoop = std::make_unique<QtEventLoop>();
    services.powerEvents = std::make_unique<PowerBroadcaster>(
        QDBusConnection::systemBus(), QStringLiteral("/sys/class/power_supply"), *services.eventLoop);
    services.statistics = std::make_unique<ProcActivityStatistics>();
    services.executable = std::make_unique<ProcSelfExecutable>();
    // Null icons on the console, where Qt has no pictures to show.
    services.icons = std::make_unique<QtIcons>();
    if (display) {
        // The desktop entry the windows belong to: their app id on Wayland, and on
        // X the class of their WM_CLASS, which Qt takes from the application's name.
        QGuiApplication::setDesktopFileName(kDesktopEntry);
        QCoreApplication::setApplicationName(kDesktopEntry);
        services.alerts = std::make_unique<QtAlerts>();
        services.windows = std::make_unique<QtWindowFactory>();
        services.shell = std::make_unique<XdgOpenShell>(&WaylandActivation::launchToken);
        services.notices =
            std::make_unique<FreedesktopNotices>(QDBusConnection::sessionBus(), QString::fromStdString(appName));
    } else {
        services.alerts = std::make_unique<ConsoleAlerts>();
        services.windows = std::make_unique<ConsoleWindowFactory>(appName);
        services.shell = std::make_unique<XdgOpenShell>();
    }
    return services;
}

}  // namespace platform
