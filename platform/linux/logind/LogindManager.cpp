#include "platform/linux/logind/LogindManager.h"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <utility>

#include "platform/linux/dbus/LogindNames.h"
#include "platform/linux/text/OutsideText.h"

namespace platform {

namespace {

// How long an answer may take before the user is told that the system is being asked.
constexpr std::chrono::milliseconds kNoticeAfter{1000};

const QString kNoReply = QStringLiteral("org.freedesktop.DBus.Error.NoReply");
const QString kTimeout = QStringLiteral("org.freedesktop.DBus.Error.Timeout");

// Waits for the answer in an event loop of its own, so that whileWaiting can
// be called meanwhile; the call's own timeout ends the wait.
QDBusMessage awaitNoticing(const QDBusPendingCall& pending, const std::function<void()>& whileWaiting)
{
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer notice;
    notice.setSingleShot(true);
    QObject::connect(&notice, &QTimer::timeout, whileWaiting);
    notice.start(kNoticeAfter);
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.reply();
}

}  // namespace

LogindManager::LogindManager(QDBusConnection bus) : m_bus(std::move(bus)) {}

QDBusMessage LogindManager::call(const QString& method, const QVariantList& arguments, int timeoutMs,
                                 const std::function<void()>& whileWaiting) const
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(logind::kService, logind::kManagerPath, logind::kManagerInterface, method);
    message.setArguments(arguments);
    // Suspending may need the user's password; let polkit ask for it.
    message.setInteractiveAuthorizationAllowed(true);
    const auto start = std::chrono::steady_clock::now();
    const QDBusMessage reply = whileWaiting ? awaitNoticing(m_bus.asyncCall(message, timeoutMs), whileWaiting)
                                            : m_bus.call(message, QDBus::Block, timeoutMs);
    // The bus says NoReply too when logind goes away during the call; only
    // a call that has used up its time has timed out (Qt's coarse timers may
    // end it up to 5 % early).
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (reply.errorName() == kNoReply && elapsed >= std::chrono::milliseconds(timeoutMs) * 9 / 10)
        return QDBusMessage::createError(kTimeout, reply.errorMessage());
    return reply;
}

bool LogindManager::timedOut(const QDBusMessage& reply)
{
    return reply.errorName() == kTimeout;
}

std::string LogindManager::errorText(const QDBusMessage& reply, int timeoutMs)
{
    const std::string raw = outsideText(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
    if (timedOut(reply))
        return "systemd-logind did not answer within " + std::to_string((timeoutMs + 999) / 1000) + " s. (" + raw + ")";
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
