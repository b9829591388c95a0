/*
 * Fetches logind's list of inhibitors and turns those that block sleep into a text for the user.
 * reasonToRefuse() checks the reply's type and signature before inhibitorsOf() unpacks it and
 * blocksSleep() picks the entries that matter. An error or an unexpected signature is a reason to
 * refuse too, so nothing is returned only for a list that was read and held no blocker.
 */
#include "platform/linux/logind/SleepInhibitorCheck.h"

#include <QDBusArgument>
#include <QStringList>

#include "platform/linux/text/OutsideText.h"

namespace platform {

namespace {
// Listing needs no authorisation, so logind answers at once when it is there.
constexpr int kListTimeoutMs = 5'000;

// Any local user may hold inhibitors, as many as they like; an alert names a few.
constexpr int kMostNamed = 5;

const QString kInhibitorsSignature = QStringLiteral("a(ssssuu)");

struct Inhibitor {
    QString what;  // colon-separated list of what is inhibited
    QString who;
    QString why;
    QString mode;
};

bool blocksSleep(const Inhibitor& inhibitor)
{
    // Whole entries are compared, so "shutdown:sleep" matches and "idle:handle-suspend-key" does
    // not. A "delay" lock only puts sleep off for a while, so it is no reason to refuse.
    return inhibitor.mode == QLatin1String("block")
        && inhibitor.what.split(QLatin1Char(':')).contains(QLatin1String("sleep"));
}

QList<Inhibitor> inhibitorsOf(const QDBusMessage& reply)
{
    QList<Inhibitor> inhibitors;
    // Relies on the caller having matched the signature: at(0) needs an argument to be there, and
    // the reads below do not check types.
    const auto list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Inhibitor inhibitor;
        uint uid = 0;
        uint pid = 0;
        list.beginStructure();
        // The order follows a(ssssuu); uid and pid are read only to get past them.
        list >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> uid >> pid;
        list.endStructure();
        inhibitors.append(inhibitor);
    }
    list.endArray();
    return inhibitors;
}
}  // namespace

SleepInhibitorCheck::SleepInhibitorCheck(const LogindManager& manager) : m_manager(manager) {}

std::optional<std::string> SleepInhibitorCheck::reasonToRefuse() const
{
    const QDBusMessage reply = m_manager.call(QStringLiteral("ListInhibitors"), {}, kListTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return LogindManager::errorText(reply, kListTimeoutMs);
    if (reply.signature() != kInhibitorsSignature)
        return "logind answered the list of inhibitors with " + reply.signature().toStdString() + " instead of "
            + kInhibitorsSignature.toStdString() + ".";

    std::string reason;
    int blockers = 0;
    for (const Inhibitor& inhibitor : inhibitorsOf(reply)) {
        if (!blocksSleep(inhibitor))
            continue;
        // Counting goes on after the fifth name so that the rest can be summed up: 7 blockers give
        // five lines and "and 2 more."
        if (++blockers > kMostNamed)
            continue;
        reason += (reason.empty() ? "" : "\n") + std::string("Sleep is blocked by ") + outsideText(inhibitor.who) + ": "
            + outsideText(inhibitor.why);
    }
    if (blockers == 0)
        return std::nullopt;
    if (blockers > kMostNamed)
        reason += "\nand " + std::to_string(blockers - kMostNamed) + " more.";
    return reason;
}

}  // namespace platform
