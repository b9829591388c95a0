#include "platform/linux/LinuxServices.h"

#include <QDBusConnection>
#include <cstdlib>
#include <unistd.h>

#include "platform/linux/FrontEndAlerts.h"
#include "platform/linux/FrontEndIcons.h"
#include "platform/linux/FrontEndWindows.h"
#include "platform/linux/LinuxSystemInfo.h"
#include "platform/linux/ProcActivityStatistics.h"
#include "platform/linux/ProcSelfExecutable.h"
#include "platform/linux/QtEventLoop.h"
#include "platform/linux/SettingsProfileStore.h"
#include "platform/linux/XdgOpenShell.h"
#include "platform/linux/logind/LogindPowerStateControl.h"
#include "platform/linux/power/LinuxPowerStatusSource.h"
#include "platform/linux/power/PowerBroadcaster.h"

namespace platform {
Services makeLinuxServices(FrontEnd& frontEnd)
{
    Services services;
    services.system = std::make_unique<LinuxSystemInfo>();
    services.powerStatus = std::make_unique<LinuxPowerStatusSource>(QDBusConnection::systemBus(),
                                                                    QStringLiteral("/sys/class/power_supply"));
    // Without a desktop, polkit can ask for a password only on the terminal, if there is one.
    services.powerState = std::make_unique<LogindPowerStateControl>(
        QDBusConnection::systemBus(), [&frontEnd] { return isatty(STDIN_FILENO) && !frontEnd.hasDisplay(); });
    services.profile = std::make_unique<SettingsProfileStore>(SettingsProfileStore::defaultConfigHome());
    services.eventLoop = std::make_unique<QtEventLoop>();
    services.powerEvents = std::make_unique<PowerBroadcaster>(
        QDBusConnection::systemBus(), QStringLiteral("/sys/class/power_supply"), *services.eventLoop);
    services.statistics = std::make_unique<ProcActivityStatistics>();
    services.shell = std::make_unique<XdgOpenShell>();
    services.executable = std::make_unique<ProcSelfExecutable>();
    services.icons = std::make_unique<FrontEndIcons>(frontEnd);
    services.alerts = std::make_unique<FrontEndAlerts>(frontEnd);
    services.windows = std::make_unique<FrontEndWindows>(frontEnd);
    return services;
}

}  // namespace platform
