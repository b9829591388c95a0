#pragma once
#include <QByteArray>
#include <optional>

namespace platform {

// Who holds a settings lock, as its lock file says: the lines a QLockFile
// writes (process id, program, host name, machine id, boot id), so that
// either kind of program reads the other's lock.
struct LockOwner {
    qint64 pid = 0;
    QByteArray program;
    QByteArray hostName;
    QByteArray machineId;
    QByteArray bootId;

    static LockOwner thisProcess();
    // Nothing when the text is no lock of that form.
    static std::optional<LockOwner> parse(const QByteArray& text);
    QByteArray text() const;

    // True only when the owner cannot be running any more: it ran on this
    // machine, and the machine has been restarted since or its process is gone.
    bool isProvablyGone() const;
};

}  // namespace platform
