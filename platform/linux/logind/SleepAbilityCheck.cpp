#include "platform/linux/logind/SleepAbilityCheck.h"

#include "platform/linux/text/OutsideText.h"

namespace platform {

namespace {
// logind answers from its configuration and the kernel at once; one that takes
// longer would not take the request either.
constexpr int kCheckTimeoutMs = 5'000;
}  // namespace

SleepAbilityCheck::SleepAbilityCheck(const LogindManager& manager, bool toDisk) : m_manager(manager), m_toDisk(toDisk)
{
}

std::optional<std::string> SleepAbilityCheck::reasonItCannot() const
{
    const QString method = m_toDisk ? QStringLiteral("CanHibernate") : QStringLiteral("CanSuspend");
    const QDBusMessage reply = m_manager.call(method, {}, kCheckTimeoutMs);
    if (LogindManager::timedOut(reply))
        return LogindManager::errorText(reply, kCheckTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    const QString answer = reply.arguments().at(0).toString();
    const std::string asked = " (logind answered \"" + outsideText(answer) + "\" to " + method.toStdString() + ".)";
    // logind says "na" both for what the machine cannot do and for what its
    // sleep.conf switches off (AllowSuspend=no, AllowHibernation=no).
    if (answer == QLatin1String("na")) {
        if (m_toDisk)
            return "This computer cannot hibernate: hibernation is not supported here or has been switched off"
                   " by the administrator, or there is no swap space large enough to hold the memory in use."
                + asked;
        return "This computer cannot suspend to RAM: the kernel or the hardware does not support it, or the"
               " administrator has switched it off."
            + asked;
    }
    if (answer == QLatin1String("no"))
        return std::string("You are not allowed to ") + (m_toDisk ? "hibernate" : "suspend") + " this computer."
            + asked;
    return std::nullopt;
}

}  // namespace platform
