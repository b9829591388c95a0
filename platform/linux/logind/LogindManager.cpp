#include "platform/linux/logind/LogindManager.h"

#include <utility>

#include "platform/linux/dbus/LogindNames.h"
#include "platform/linux/logind/OutsideText.h"

namespace platform {

LogindManager::LogindManager(QDBusConnection bus) : m_bus(std::move(bus)) {}

QDBusMessage LogindManager::call(const QString& method, const QVariantList& arguments, int timeoutMs) const
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(logind::kService, logind::kManagerPath, logind::kManagerInterface, method);
    message.setArguments(arguments);
    // Suspending may need the user's password; let polkit ask for it.
    message.setInteractiveAuthorizationAllowed(true);
    return m_bus.call(message, QDBus::Block, timeoutMs);
}

std::string LogindManager::errorText(const QDBusMessage& reply)
{
    const std::string raw = outsideText(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
    const std::string explanation = explain(reply.errorName());
    if (explanation.empty())
        return raw;
    return explanation + " (" + raw + ")";
}

std::string LogindManager::explain(const QString& errorName)
{
    // The bus's and QtDBus's own errors read like a programmer's; logind's read like sentences already.
    static const struct {
        const char* name;
        const char* explanation;
    } kExplanations[] = {
        {"org.freedesktop.DBus.Error.Disconnected", "The system message bus is not running."},
        {"org.freedesktop.DBus.Error.NoServer", "The system message bus is not running."},
        {"org.freedesktop.DBus.Error.ServiceUnknown", "systemd-logind, which suspends the computer, is not available."},
        {"org.freedesktop.DBus.Error.NameHasNoOwner", "systemd-logind, which suspends the computer, is not available."},
        {"org.freedesktop.DBus.Error.NoReply", "systemd-logind did not answer in time."},
        {"org.freedesktop.DBus.Error.Timeout", "systemd-logind did not answer in time."},
        {"org.freedesktop.DBus.Error.TimedOut", "systemd-logind did not answer in time."},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
         "The system requires authorisation to suspend from this session (a timer, a cron job or a remote"
         " login), and there was no one to give it. Start it from a terminal or a desktop session to give"
         " your password, or let a group suspend without one with a polkit rule such as the example"
         " 50-torpora-suspend.rules that comes with Torpora."},
    };
    for (const auto& known : kExplanations)
        if (errorName == QLatin1String(known.name))
            return known.explanation;
    return {};
}

}  // namespace platform
