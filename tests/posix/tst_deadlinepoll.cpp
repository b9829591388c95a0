/*
 * Checks a wait for a descriptor to become readable that is bounded by a steady clock deadline.
 * Each test opens its own pipe and waits on the read end, while the write end decides what there
 * is to see: a byte, a close or silence. The signal test adds a second thread, which interrupts
 * the waiting one and shares a counter with the signal handler.
 */
#include <QTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

#include "platform/linux/posix/DeadlinePoll.h"
#include "platform/linux/posix/Pipe.h"

using platform::Pipe;
using platform::readableBefore;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Raised by the handler in the waiting thread and read by the interrupting thread, hence atomic.
std::atomic<int> g_interruptions{0};

void countInterruption(int)
{
    ++g_interruptions;
}

Pipe openPipe()
{
    std::optional<Pipe> pipe = Pipe::open(O_CLOEXEC);
    if (!pipe)
        qFatal("no pipe");
    return std::move(*pipe);
}

}  // namespace

class tst_DeadlinePoll final : public QObject {
    Q_OBJECT

private slots:
    void readableBeforeAFarDeadline_data();
    void readableBeforeAFarDeadline();
    void passedDeadlineEndsAtOnce();
    void silentDescriptorWaitsTheWholeBound();
    void signalsDoNotEndTheWait();
};

void tst_DeadlinePoll::readableBeforeAFarDeadline_data()
{
    QTest::addColumn<bool>("writeByte");
    QTest::addColumn<bool>("closeWriteEnd");
    QTest::newRow("a byte waits") << true << false;
    QTest::newRow("the other end closed") << false << true;
    QTest::newRow("a byte, then closed") << true << true;
}

void tst_DeadlinePoll::readableBeforeAFarDeadline()
{
    QFETCH(bool, writeByte);
    QFETCH(bool, closeWriteEnd);
    Pipe pipe = openPipe();
    if (writeByte)
        QCOMPARE(write(pipe.writeEnd.get(), "x", 1), ssize_t(1));
    // End of file counts as readable too, because a read would then return at once instead of
    // blocking.
    if (closeWriteEnd)
        pipe.writeEnd.reset();
    // The deadline only keeps a broken wait from hanging the test.
    QVERIFY(readableBefore(pipe.readEnd.get(), Clock::now() + 60s));
}

void tst_DeadlinePoll::passedDeadlineEndsAtOnce()
{
    Pipe pipe = openPipe();
    // With a byte already there, only the passed deadline can make the answer false.
    QCOMPARE(write(pipe.writeEnd.get(), "x", 1), ssize_t(1));
    // Even what could be read is not looked at once the deadline has passed.
    QVERIFY(!readableBefore(pipe.readEnd.get(), Clock::now() - 1ms));
}

void tst_DeadlinePoll::silentDescriptorWaitsTheWholeBound()
{
    const Pipe pipe = openPipe();
    const auto start = Clock::now();
    const auto deadline = start + 30ms;
    QVERIFY(!readableBefore(pipe.readEnd.get(), deadline));
    // A wait may end late on a busy machine, never early.
    QVERIFY(Clock::now() >= deadline);
}

void tst_DeadlinePoll::signalsDoNotEndTheWait()
{
    // Without SA_RESTART every signal interrupts poll with EINTR.
    struct sigaction action = {};
    action.sa_handler = countInterruption;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    // The old action is kept so that the handler does not outlast this test.
    QCOMPARE(sigaction(SIGUSR1, &action, &previous), 0);

    Pipe pipe = openPipe();
    g_interruptions = 0;
    // Taken here because pthread_self inside the lambda would name the interrupting thread.
    const pthread_t waiter = pthread_self();
    const int writeEnd = pipe.writeEnd.get();
    // Signals the waiting thread over and over while it waits, then gives it its byte.
    std::thread interrupter([waiter, writeEnd] {
        constexpr int kInterruptions = 50;
        // Counts signals handled, not sent: a SIGUSR1 sent while one is still pending merges with
        // it, so it may take more than 50 sends to get there.
        while (g_interruptions < kInterruptions) {
            pthread_kill(waiter, SIGUSR1);
            sched_yield();
        }
        [[maybe_unused]] const ssize_t written = write(writeEnd, "x", 1);
    });
    const bool readable = readableBefore(pipe.readEnd.get(), Clock::now() + 60s);
    // The join comes before the old action returns, since a late SIGUSR1 under the default action
    // would end the process. The result is checked last because a failing QVERIFY2 returns at
    // once, and destroying a thread that is still joinable terminates the program.
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    QVERIFY2(readable, "a signal ended the wait");
}

QTEST_GUILESS_MAIN(tst_DeadlinePoll)
#include "tst_deadlinepoll.moc"
