#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/settings/LockOwner.h"
#include "platform/linux/settings/SettingsFileLock.h"
#include "tests/settings/BoundedChild.h"
#include "tests/settings/DirectorySnapshot.h"
#include "tests/settings/LockFixture.h"

using platform::LockOwner;
using platform::SettingsFileLock;

namespace {

// Each attempt looks once: a lock that is kept stays kept however long one waits.
constexpr std::chrono::milliseconds kNoPatience{0};
// Who "another user" is for a test run as root.
constexpr uid_t kNobody = 65534;

}  // namespace

class tst_SettingsFileLock final : public QObject {
    Q_OBJECT

private slots:
    void acquire_data();
    void acquire();
};

void tst_SettingsFileLock::acquire_data()
{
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
    const LockFixture laidOut(lock, lockPath);
    // As root the child becomes nobody, who must be able to take the lock in the folder.
    const bool asAnotherUser = lock == Lock::kNamingProcessOfAnotherUser;
    if (asAnotherUser)
        QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0777) == 0);
    if (QTest::currentTestFailed())
        return;
    const DirectorySnapshot before(folder.path());

    // In a child, which may become another user and gives up what it took on ending.
    const std::optional<QByteArray> result = BoundedChild::run([&] {
        if (asAnotherUser && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return QByteArray("cannot become another user");
        SettingsFileLock settingsLock(QFile::encodeName(settings).toStdString());
        if (!settingsLock.acquire(kNoPatience))
            return QByteArray("refused");
        const std::optional<LockOwner> owner = LockOwner::parse(readFile(lockPath));
        return QByteArray(owner && owner->pid == ::getpid() ? "taken" : "taken, naming someone else");
    });

    QCOMPARE(result, std::optional<QByteArray>(taken ? "taken" : "refused"));
    const QStringList changed = before.changedIn(DirectorySnapshot(folder.path()));
    // A lock taken is let go on the child's end: its file goes with it.
    const QStringList expected = taken && lock != Lock::kNone ? QStringList{"Torpora.ini.lock"} : QStringList{};
    QCOMPARE(changed, expected);
}

QTEST_GUILESS_MAIN(tst_SettingsFileLock)
#include "tst_settingsfilelock.moc"
