/*
 * Puts one kind of thing at the lock path beside a settings file, lets a child process try once to
 * take the lock, and checks two things: the answer, and what the attempt left changed in the
 * folder. The rows of acquire_data choose the starting state and the expected answer, and acquire
 * builds that state. The order matters: the state is complete before the snapshot, and the
 * snapshot is taken before the child runs, so any difference afterwards comes from the attempt.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/settings/LockOwner.h"
#include "platform/linux/settings/SettingsFileLock.h"
#include "tests/framework/BoundedChild.h"
#include "tests/framework/DirectorySnapshot.h"

using platform::LockOwner;
using platform::SettingsFileLock;

namespace {

// Each attempt looks once: a lock that is kept stays kept however long one waits.
constexpr std::chrono::milliseconds kNoPatience{0};
// Who "another user" is for a test run as root.
constexpr uid_t kNobody = 65534;

enum class Lock {
    kNone,
    kOfEndedProcess,
    kBeforeRestart,
    kHeldByLiveProcess,
    kNamingLiveProcess,
    kNamingProcessOfAnotherUser,
    kOfOtherHost,
    kGarbage,
    kEmpty,
    kDirectory,
    kFifo
};

// Five lines: pid, application, host, machine id, boot id. The machine id is this machine's in
// every row, so a row differs only in the pid, host or boot id it passes.
QByteArray lockText(qint64 pid, const QByteArray& host, const QByteArray& bootId)
{
    return QByteArray::number(pid) + "\nTorpora\n" + host + '\n' + QSysInfo::machineUniqueId() + '\n' + bootId + '\n';
}

// The child is reaped before its pid is used, since an unreaped one would still exist as a zombie
// and its pid could still be signalled.
qint64 pidOfAnEndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// A file that cannot be opened reads as empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class tst_SettingsFileLock final : public QObject {
    Q_OBJECT

private slots:
    void acquire_data();
    void acquire();
};

void tst_SettingsFileLock::acquire_data()
{
    // The column names must match the names fetched in acquire.
    QTest::addColumn<Lock>("lock");
    QTest::addColumn<bool>("taken");

    QTest::newRow("none") << Lock::kNone << true;
    QTest::newRow("of a process that has ended") << Lock::kOfEndedProcess << true;
    QTest::newRow("from before the machine restarted") << Lock::kBeforeRestart << true;
    QTest::newRow("held by a running process") << Lock::kHeldByLiveProcess << false;
    QTest::newRow("naming a running process") << Lock::kNamingLiveProcess << false;
    QTest::newRow("naming a running process of another user") << Lock::kNamingProcessOfAnotherUser << false;
    QTest::newRow("of another host") << Lock::kOfOtherHost << false;
    QTest::newRow("garbage") << Lock::kGarbage << false;
    QTest::newRow("empty") << Lock::kEmpty << false;
    QTest::newRow("a directory") << Lock::kDirectory << false;
    QTest::newRow("a FIFO") << Lock::kFifo << false;
}

// A lock is taken over only when its owner is provably gone; otherwise it is
// left exactly as it is.
void tst_SettingsFileLock::acquire()
{
    QFETCH(Lock, lock);
    QFETCH(bool, taken);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString settings = folder.filePath("Torpora.ini");
    const QString lockPath = settings + ".lock";
    const QByteArray bootId = QSysInfo::bootUniqueId();
    const QByteArray thisHost = QSysInfo::machineHostName().toUtf8();
    int heldLock = -1;
    bool asAnotherUser = false;
    switch (lock) {
    case Lock::kNone:
        break;
    case Lock::kOfEndedProcess:
        // Host and boot id are the current ones, so the dead pid alone shows that the owner is
        // gone.
        writeFile(lockPath, lockText(pidOfAnEndedProcess(), thisHost, bootId));
        break;
    case Lock::kBeforeRestart:
        // The pid is that of this running test, so only the differing boot id tells that the lock
        // is stale.
        writeFile(lockPath, lockText(::getpid(), thisHost, "00000000-0000-0000-0000-000000000000"));
        break;
    case Lock::kHeldByLiveProcess:
        writeFile(lockPath, lockText(::getpid(), thisHost, bootId));
        // An flock belongs to the open file, not to the path, so it lasts as long as this
        // descriptor stays open, and a separate open of the same file runs into it.
        heldLock = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(heldLock >= 0 && ::flock(heldLock, LOCK_EX | LOCK_NB) == 0);
        break;
    case Lock::kNamingLiveProcess:
        // The same text as in the held case but with no flock on the file, so a live pid must be
        // enough for a refusal.
        writeFile(lockPath, lockText(::getpid(), thisHost, bootId));
        break;
    case Lock::kNamingProcessOfAnotherUser:
        // Asked about a process of someone else, the kernel says "not yours", not "gone":
        // as root the child becomes nobody and asks about this process, otherwise about init.
        writeFile(lockPath, lockText(::geteuid() == 0 ? ::getpid() : 1, thisHost, bootId));
        asAnotherUser = true;
        // QTemporaryDir makes its folder for the owner only. Without this the child, once it is
        // nobody, would be refused by the folder and not because of the lock's owner.
        QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0777) == 0);
        break;
    case Lock::kOfOtherHost:
        // The pid is dead here, but that says nothing about a process on another host.
        writeFile(lockPath, lockText(pidOfAnEndedProcess(), "elsewhere.example", bootId));
        break;
    case Lock::kGarbage:
        writeFile(lockPath, "not a lock\n");
        break;
    case Lock::kEmpty:
        writeFile(lockPath, "");
        break;
    case Lock::kDirectory:
        QVERIFY(QDir().mkpath(lockPath));
        break;
    case Lock::kFifo:
        // An ordinary open of a FIFO for reading waits for a writer, and none ever comes here.
        QVERIFY(::mkfifo(QFile::encodeName(lockPath).constData(), 0644) == 0);
        break;
    }
    const DirectorySnapshot before(folder.path());

    // In a child, which may become another user and gives up what it took on ending.
    const std::optional<QByteArray> result = BoundedChild::run([&] {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (asAnotherUser && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return QByteArray("cannot become another user");
        SettingsFileLock settingsLock(QFile::encodeName(settings).toStdString());
        if (!settingsLock.acquire(kNoPatience))
            return QByteArray("refused");
        // Read while the lock is still held. The pid must be the child's own, so an old file left
        // in place does not pass as taken.
        const std::optional<LockOwner> owner = LockOwner::parse(readFile(lockPath));
        return QByteArray(owner && owner->pid == ::getpid() ? "taken" : "taken, naming someone else");
    });
    if (heldLock >= 0)
        ::close(heldLock);

    // A child that gave no result, could not change user or found another owner's pid matches
    // neither answer and fails the row.
    QCOMPARE(result, std::optional<QByteArray>(taken ? "taken" : "refused"));
    const QStringList changed = before.changedIn(DirectorySnapshot(folder.path()));
    // A lock taken is let go on the child's end: its file goes with it.
    const QStringList expected = taken && lock != Lock::kNone ? QStringList{"Torpora.ini.lock"} : QStringList{};
    // A stale file that was taken over is gone at the end, so its name is listed. With no lock at
    // the start the file comes and goes, and a refusal touches nothing, so both expect an empty
    // list.
    QCOMPARE(changed, expected);
}

QTEST_GUILESS_MAIN(tst_SettingsFileLock)
#include "tst_settingsfilelock.moc"
