/*
 * Turns a lock's owner into five lines of text and back, and judges a parsed owner by comparing it
 * with thisProcess().
 */
#include "platform/linux/settings/LockOwner.h"

#include <signal.h>
#include <unistd.h>

#include <QList>
#include <QSysInfo>
#include <cerrno>

namespace platform {

LockOwner LockOwner::thisProcess()
{
    return {::getpid(), QByteArray(program_invocation_short_name), QSysInfo::machineHostName().toUtf8(),
            QSysInfo::machineUniqueId(), QSysInfo::bootUniqueId()};
}

std::optional<LockOwner> LockOwner::parse(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3)
        return std::nullopt;
    bool isNumber = false;
    const qint64 pid = lines[0].toLongLong(&isNumber);
    if (!isNumber || pid <= 0 || lines[2].isEmpty())
        return std::nullopt;
    // value() yields an empty array for a missing line, so three lines are enough and both ids may
    // stay empty.
    return LockOwner{pid, lines[1], lines[2], lines.value(3), lines.value(4)};
}

QByteArray LockOwner::text() const
{
    return QByteArray::number(pid) + '\n' + program + '\n' + hostName + '\n' + machineId + '\n' + bootId + '\n';
}

bool LockOwner::isProvablyGone() const
{
    const LockOwner self = thisProcess();
    // Another machine's process ids and boot ids mean nothing here, so this test comes first.
    if (hostName != self.hostName || (!machineId.isEmpty() && machineId != self.machineId))
        return false;
    if (!bootId.isEmpty() && bootId != self.bootId)
        return true;
    // Signal 0 only probes; a failure with EPERM still means a living process.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace platform
