#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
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
    QTest::addColumn<QString>("refusal");  // a pattern of why it is refused; empty when it is taken

    // As the fixture writes them: this process, or init for another user's.
    const QString thisHost = QRegularExpression::escape(QSysInfo::machineHostName());
    const QString byThisProcess =
        "it is locked by process " + QString::number(::getpid()) + " \\(Torpora\\) on " + thisHost;
    const QString byAnotherUser = "it is locked by process " + QString::number(::geteuid() == 0 ? ::getpid() : 1)
        + " \\(Torpora\\) on " + thisHost;
    const QString unnamed = "it is kept by an owner it does not name: remove it if no other save is running";
    QTest::newRow("none") << Lock::kNone << QString();
    QTest::newRow("of a process that has ended") << Lock::kOfEndedProcess << QString();
    QTest::newRow("from before the machine restarted") << Lock::kBeforeRestart << QString();
    QTest::newRow("held by a running process") << Lock::kHeldByLiveProcess << byThisProcess;
    QTest::newRow("naming a running process") << Lock::kNamingLiveProcess << byThisProcess;
    QTest::newRow("naming a running process of another user") << Lock::kNamingProcessOfAnotherUser << byAnotherUser;
    QTest::newRow("of another host") << Lock::kOfOtherHost
                                     << QString("it is locked by process \\d+ \\(Torpora\\) on elsewhere\\.example");
    QTest::newRow("garbage") << Lock::kGarbage << unnamed;
    QTest::newRow("empty") << Lock::kEmpty << unnamed;
    QTest::newRow("a directory") << Lock::kDirectory << QString("it is no regular file");
    QTest::newRow("a FIFO") << Lock::kFifo << QString("it is no regular file");
}

// A lock is taken over only when its owner is provably gone; otherwise it is
// left exactly as it is.
void tst_SettingsFileLock::acquire()
{
    QFETCH(Lock, lock);
    QFETCH(QString, refusal);
    const bool taken = refusal.isEmpty();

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
            return "refused: " + QByteArray::fromStdString(settingsLock.failure());
        const std::optional<LockOwner> owner = LockOwner::parse(readFile(lockPath));
        return QByteArray(owner && owner->pid == ::getpid() ? "taken" : "taken, naming someone else");
    });

    QVERIFY(result);
    if (taken)
        QCOMPARE(*result, QByteArray("taken"));
    else
        QVERIFY2(QRegularExpression("^refused: " + refusal + '$').match(QString::fromUtf8(*result)).hasMatch(),
                 result->constData());
    const QStringList changed = before.changedIn(DirectorySnapshot(folder.path()));
    // A lock taken is let go on the child's end: its file goes with it.
    const QStringList expected = taken && lock != Lock::kNone ? QStringList{"Torpora.ini.lock"} : QStringList{};
    QCOMPARE(changed, expected);
}

QTEST_GUILESS_MAIN(tst_SettingsFileLock)
#include "tst_settingsfilelock.moc"
