#include "platform/linux/logind/LogindSleepRequest.h"

#include "platform/linux/text/OutsideText.h"

#include <utility>

namespace platform {

namespace {
// Flags of the *WithFlags methods.
constexpr quint64 kRootCheckInhibitors = quint64(1) << 0;
constexpr quint64 kSkipInhibitors = quint64(1) << 4;

// Long enough for the user to read a password prompt of polkit and answer it
// (polkit's own agents give up after about 25 s), short enough that an
// unattended run does not hang on a prompt no one sees.
constexpr int kRequestTimeoutMs = 30'000;

const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
const QString kAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
const QString kNoReply = QStringLiteral("org.freedesktop.DBus.Error.NoReply");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");

// An error that logind itself sends back, rather than one made on this side
// (no sender) or by the bus (the bus's own name).
bool isFromLogind(const QDBusMessage& reply)
{
    return !reply.service().isEmpty() && reply.service() != kBusService;
}
}  // namespace

LogindSleepRequest::LogindSleepRequest(const LogindManager& manager, bool toDisk, bool skipInhibitors,
                                       std::function<void()> whileWaiting)
    : m_manager(manager), m_toDisk(toDisk), m_skipInhibitors(skipInhibitors), m_whileWaiting(std::move(whileWaiting))
{
}

std::optional<std::string> LogindSleepRequest::send() const
{
    const QString method = m_toDisk ? QStringLiteral("Hibernate") : QStringLiteral("Suspend");
    const quint64 flags = m_skipInhibitors ? kSkipInhibitors : kRootCheckInhibitors;
    QDBusMessage reply = m_manager.call(method + QStringLiteral("WithFlags"), {QVariant::fromValue(flags)},
                                        kRequestTimeoutMs, m_whileWaiting);

    // logind before the *WithFlags methods only has the plain call, and
    // logind before the skip flag rejects it; the plain call is the nearest
    // they offer. A rejected check flag is not retried: the plain call would
    // let root pass the inhibitors.
    const bool olderLogind =
        reply.errorName() == kUnknownMethod || (m_skipInhibitors && reply.errorName() == kInvalidArgs);
    if (olderLogind) {
        const bool interactive = true;
        reply = m_manager.call(method, {interactive}, kRequestTimeoutMs, m_whileWaiting);
    }

    if (reply.type() != QDBusMessage::ReplyMessage)
        return reasonForRefusal(reply);
    return std::nullopt;
}

std::string LogindSleepRequest::reasonForRefusal(const QDBusMessage& reply) const
{
    if (!isFromLogind(reply))
        return LogindManager::errorText(reply, kRequestTimeoutMs);
    const std::string what = m_toDisk ? "hibernate" : "suspend";
    const std::string raw = " (" + outsideText(reply.errorMessage()) + ")";
    // logind passes polkit's "no" on as a bare "Permission denied".
    if (reply.errorName() == kAccessDenied)
        return "Authorisation to " + what + " was refused: the password was wrong, or polkit does not allow it"
            + " here." + raw;
    // logind's own question to polkit ran out while polkit's agent waited for a password.
    if (reply.errorName() == kNoReply) {
        std::string reason =
            "Authorisation to " + what + " was not given in time: polkit asked for a password and no answer came.";
        if (m_skipInhibitors)
            reason +=
                " Going ahead past another program's block needs an administrator's password, or a"
                " polkit rule such as the example 50-torpora-suspend.rules that comes with Torpora.";
        return reason + raw;
    }
    return LogindManager::errorText(reply, kRequestTimeoutMs);
}

}  // namespace platform
