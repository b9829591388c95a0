#include "platform/linux/startup/LinuxServices.h"

#include <QDBusConnection>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "platform/linux/frontend/FrontEndAlerts.h"
#include "platform/linux/frontend/FrontEndIcons.h"
#include "platform/linux/frontend/FrontEndWindows.h"
#include "platform/linux/logind/LogindPowerStateControl.h"
#include "platform/linux/notices/SessionBusNotices.h"
#include "platform/linux/perfstats/ProcActivityStatistics.h"
#include "platform/linux/power/LinuxPowerStatusSource.h"
#include "platform/linux/power/PowerBroadcaster.h"
#include "platform/linux/settings/LayeredProfileStore.h"
#include "platform/linux/settings/SettingsProfileStore.h"
#include "platform/linux/shell/XdgOpenShell.h"
#include "platform/linux/startup/LinuxSystemInfo.h"
#include "platform/linux/startup/ProcSelfExecutable.h"
#include "platform/linux/startup/QtEventLoop.h"
#include "platform/linux/text/PrintableText.h"

namespace platform {
Services makeLinuxServices(FrontEnd& frontEnd, const std::string& appName)
{
    Services services;
    services.system = std::make_unique<LinuxSystemInfo>();
    services.powerStatus = std::make_unique<LinuxPowerStatusSource>(QDBusConnection::systemBus(),
                                                                    QStringLiteral("/sys/class/power_supply"));
    // A wait for logind's answer is never silent: with a display the desktop's
    // agent shows its prompt, on the console a line says what is going on.
    auto whileAsking = [&frontEnd, shownName = printableText(appName)](bool toDisk) {
        if (frontEnd.hasDisplay())
            return;
        std::fprintf(stderr, "%s: The system is being asked to %s; it may ask for a password.\n", shownName.c_str(),
                     toDisk ? "hibernate" : "suspend");
        std::fflush(stderr);
    };
    // Without a desktop, polkit can ask for a password only on the terminal, if there is one.
    services.powerState = std::make_unique<LogindPowerStateControl>(
        QDBusConnection::systemBus(), [&frontEnd] { return isatty(STDIN_FILENO) && !frontEnd.hasDisplay(); },
        whileAsking);
    services.profile = std::make_unique<LayeredProfileStore>(
        std::make_unique<SettingsProfileStore>(SettingsProfileStore::defaultConfigHome()),
        LayeredProfileStore::defaultSystemDirectories());
    services.eventLoop = std::make_unique<QtEventLoop>();
    services.powerEvents = std::make_unique<PowerBroadcaster>(
        QDBusConnection::systemBus(), QStringLiteral("/sys/class/power_supply"), *services.eventLoop);
    services.statistics = std::make_unique<ProcActivityStatistics>();
    services.executable = std::make_unique<ProcSelfExecutable>();
    services.icons = std::make_unique<FrontEndIcons>(frontEnd);
    services.alerts = std::make_unique<FrontEndAlerts>(frontEnd);
    services.windows = std::make_unique<FrontEndWindows>(frontEnd);
    services.shell = std::make_unique<XdgOpenShell>([&frontEnd](Window* owner) { return frontEnd.launchToken(owner); });
    // Only the desktop's windows show notices, so the session bus is reached only once one asks.
    services.notices = std::make_unique<SessionBusNotices>(QString::fromStdString(appName));
    return services;
}

}  // namespace platform
