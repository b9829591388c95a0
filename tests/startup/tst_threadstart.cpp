#include <QDir>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "platform/linux/posix/ChildWatch.h"
#include "platform/linux/startup/ThreadStart.h"

using platform::ChildWatch;

namespace {

// A user id that no process runs as, so that a process limit counts only the
// test's own. It is held by the lock file the end-to-end tests take theirs with.
class UnusedUserId {
public:
    static std::optional<UnusedUserId> take()
    {
        for (uid_t uid = kFirst; uid < kFirst + 1000; ++uid) {
            if (isInUse(uid))
                continue;
            const QByteArray path = "/tmp/torpora-test-uid-" + QByteArray::number(uid) + ".lock";
            const int lock = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (lock < 0)
                continue;
            if (::flock(lock, LOCK_EX | LOCK_NB) == 0)
                return UnusedUserId(uid, lock);
            ::close(lock);
        }
        return std::nullopt;
    }

    UnusedUserId(UnusedUserId&& other) noexcept : m_uid(other.m_uid), m_lock(std::exchange(other.m_lock, -1)) {}
    UnusedUserId(const UnusedUserId&) = delete;
    UnusedUserId& operator=(const UnusedUserId&) = delete;
    UnusedUserId& operator=(UnusedUserId&&) = delete;
    ~UnusedUserId()
    {
        if (m_lock >= 0)
            ::close(m_lock);
    }

    uid_t uid() const { return m_uid; }

private:
    static constexpr uid_t kFirst = 61000;

    UnusedUserId(uid_t uid, int lock) : m_uid(uid), m_lock(lock) {}

    static bool isInUse(uid_t uid)
    {
        const QByteArray wanted = QByteArray::number(uid);
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (!status.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("Uid:") && line.mid(4).simplified().split(' ').contains(wanted))
                    return true;
            }
        }
        return false;
    }

    uid_t m_uid;
    int m_lock;
};

void* doNothing(void*)
{
    return nullptr;
}

// Whether this process runs as its main thread alone: a thread that was
// joined counts against the process limit until it is gone from here.
bool aloneWithin(int milliseconds)
{
    for (int waited = 0; waited < milliseconds * 10; ++waited) {
        if (QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1)
            return true;
        ::usleep(100);
    }
    return false;
}

// How the child below ends.
enum ChildStatus { kEveryThreadStarted, kThreadRefused, kCheckFoundNoRoom, kThreadLingered, kNotTheUser };

// In a child, as the given user under a limit of two processes: the check,
// then the thread it promised, round after round.
[[noreturn]] void checkThenStartAsUser(uid_t uid, int rounds)
{
    // Ends the child should a round ever hang.
    ::alarm(100);
    const rlimit twoProcesses{2, 2};
    if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0
        || ::setrlimit(RLIMIT_NPROC, &twoProcesses) != 0)
        ::_exit(kNotTheUser);
    for (int round = 0; round < rounds; ++round) {
        if (!aloneWithin(10000))
            ::_exit(kThreadLingered);
        if (platform::threadStartError() != 0)
            ::_exit(kCheckFoundNoRoom);
        pthread_t thread;
        if (pthread_create(&thread, nullptr, doNothing, nullptr) != 0)
            ::_exit(kThreadRefused);
        pthread_join(thread, nullptr);
    }
    ::_exit(kEveryThreadStarted);
}

}  // namespace

class ThreadStartTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's D-Bus starts its thread right after the check: what the check
    // found free must still be free then.
    void leavesRoomForTheThreadAfterIt()
    {
        if (::geteuid() != 0)
            QSKIP("only root can run a check as another user");
        const std::optional<UnusedUserId> user = UnusedUserId::take();
        QVERIFY2(user, "no unused user id between 61000 and 62000");

        constexpr int kRounds = 1000;
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0)
            checkThenStartAsUser(user->uid(), kRounds);
        const std::optional<int> ended = ChildWatch::reap(child);
        QVERIFY(ended);
        const int status = *ended;
        QVERIFY2(WIFEXITED(status), "the child did not end by itself");
        QVERIFY2(WEXITSTATUS(status) != kNotTheUser, "the child could not become the unused user");
        QVERIFY2(WEXITSTATUS(status) != kThreadLingered, "a joined thread was still there after 10 s");
        QVERIFY2(WEXITSTATUS(status) != kCheckFoundNoRoom, "the check itself found no room");
        QVERIFY2(WEXITSTATUS(status) != kThreadRefused, "the thread started right after the check was refused");
        QCOMPARE(WEXITSTATUS(status), kEveryThreadStarted);
    }
};

QTEST_GUILESS_MAIN(ThreadStartTest)
#include "tst_threadstart.moc"
