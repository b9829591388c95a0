#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/posix/ChildWatch.h"
#include "platform/linux/posix/Pipe.h"

using platform::ChildWatch;
using platform::Pipe;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A pipe whose write end the test holds, and a child that ends with the status
// once the test closes it.
struct WaitingChild {
    Pipe pipe;
    pid_t pid = -1;
};

WaitingChild startChild(int status)
{
    std::optional<Pipe> pipe = Pipe::open(O_CLOEXEC);
    if (!pipe)
        qFatal("no pipe");
    WaitingChild child{std::move(*pipe)};
    child.pid = fork();
    if (child.pid == 0) {
        child.pipe.writeEnd.reset();
        char byte;
        while (read(child.pipe.readEnd.get(), &byte, 1) < 0 && errno == EINTR) {}
        _exit(status);
    }
    return child;
}

}  // namespace

class tst_ChildWatch final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void endedChildIsSeenAndReaped_data();
    void endedChildIsSeenAndReaped();
    void runningChildOutlivesTheDeadline();
    void noProcessIsNotWaitedFor();
    void reapOfNoChildSaysSo();
};

void tst_ChildWatch::initTestCase()
{
    if (!ChildWatch(getpid()).watching())
        QSKIP("the kernel gives no pidfds (before 5.3)");
}

void tst_ChildWatch::endedChildIsSeenAndReaped_data()
{
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<bool>("killed");
    QTest::newRow("status 0") << 0 << false;
    QTest::newRow("status 3") << 3 << false;
    QTest::newRow("killed") << 0 << true;
}

void tst_ChildWatch::endedChildIsSeenAndReaped()
{
    QFETCH(int, exitStatus);
    QFETCH(bool, killed);
    WaitingChild child = startChild(exitStatus);
    const pid_t pid = child.pid;
    QVERIFY(pid > 0);
    const ChildWatch watch(pid);
    QVERIFY(watch.watching());
    if (killed)
        QCOMPARE(kill(pid, SIGKILL), 0);
    child.pipe.writeEnd.reset();
    // The deadline only keeps a broken wait from hanging the test.
    QVERIFY(watch.endsBefore(Clock::now() + 60s));
    const std::optional<int> status = ChildWatch::reap(pid);
    QVERIFY(status);
    if (killed) {
        QVERIFY(WIFSIGNALED(*status));
        QCOMPARE(WTERMSIG(*status), SIGKILL);
    } else {
        QVERIFY(WIFEXITED(*status));
        QCOMPARE(WEXITSTATUS(*status), exitStatus);
    }
}

void tst_ChildWatch::runningChildOutlivesTheDeadline()
{
    WaitingChild child = startChild(0);
    const pid_t pid = child.pid;
    QVERIFY(pid > 0);
    const ChildWatch watch(pid);
    // The child waits for the pipe, which stays open until after this wait.
    QVERIFY(!watch.endsBefore(Clock::now() + 20ms));
    // Not reaped by the wait: it ends, and is waited for, afterwards.
    child.pipe.writeEnd.reset();
    QVERIFY(watch.endsBefore(Clock::now() + 60s));
    QVERIFY(ChildWatch::reap(pid));
}

void tst_ChildWatch::noProcessIsNotWaitedFor()
{
    // No process has pid 0 to give a pidfd for; the wait must not sit out its deadline.
    const ChildWatch watch(0);
    QVERIFY(!watch.watching());
    const auto start = Clock::now();
    QVERIFY(!watch.endsBefore(start + 60s));
    QVERIFY(Clock::now() - start < 30s);
}

void tst_ChildWatch::reapOfNoChildSaysSo()
{
    // The test's own process is no child of its own: there is no status to have.
    QVERIFY(!ChildWatch::reap(getpid()));
}

QTEST_GUILESS_MAIN(tst_ChildWatch)
#include "tst_childwatch.moc"
