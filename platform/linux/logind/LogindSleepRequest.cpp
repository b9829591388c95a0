#include "platform/linux/logind/LogindSleepRequest.h"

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
        return LogindManager::errorText(reply, kRequestTimeoutMs);
    return std::nullopt;
}

}  // namespace platform
