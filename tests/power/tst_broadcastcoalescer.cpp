/*
 * Drives a coalescer with a fake event loop and checks when its send callback runs. A notification
 * starts a wait of kWaitMs, further ones within it join the same send, and one made during or
 * after a send starts a new wait. Without a timer the send happens inside notify() itself, and
 * destroying the coalescer drops a pending send. The cases share one fake platform, so its clock
 * and timers carry over from case to case.
 */
#include <vector>

#include <QTest>

#include "platform/fake/FakePlatform.h"
#include "platform/linux/power/BroadcastCoalescer.h"
#include "tests/power/ModalRun.h"

using platform::BroadcastCoalescer;
using Times = std::vector<DWORD>;

namespace {

// The expected send times below are written out for this wait and change with it.
constexpr UINT kWaitMs = 300;

}  // namespace

class tst_BroadcastCoalescer final : public QObject {
    Q_OBJECT

private slots:
    void sendsOncePerBurst_data();
    void sendsOncePerBurst();
    void changeWhileSendingIsNotLost();
    void sendsAtOnceWithoutATimer();
    void goingAwayStopsTheWait();

private:
    platform::fake::FakePlatform m_platform;
};

void tst_BroadcastCoalescer::sendsOncePerBurst_data()
{
    QTest::addColumn<Times>("changes");
    QTest::addColumn<Times>("sends");

    QTest::newRow("one change") << Times{0} << Times{300};
    QTest::newRow("three within the wait") << Times{0, 120, 290} << Times{300};
    QTest::newRow("two a second apart") << Times{0, 1000} << Times{300, 1300};
    // The first send falls due while the loop advances to 300, before notify() is called, so that
    // change starts its own wait.
    QTest::newRow("the next right after a send") << Times{0, 300} << Times{300, 600};
    // A wait that started anew with each change would never end here.
    QTest::newRow("a steady stream") << Times{0, 100, 200, 300, 400, 500, 600, 700} << Times{300, 600, 900};
}

void tst_BroadcastCoalescer::sendsOncePerBurst()
{
    QFETCH(Times, changes);
    QFETCH(Times, sends);

    platform::fake::FakeEventLoop& loop = m_platform.eventLoop;
    Times sent;
    insideModalRun(m_platform, [&] {
        BroadcastCoalescer coalescer(loop, kWaitMs, [&] { sent.push_back(loop.now()); });
        const DWORD start = loop.now();
        for (DWORD change : changes) {
            // advance() takes a step rather than a point in time: changes at 0, 120 and 290 give
            // steps of 0, 120 and 170.
            loop.advance(start + change - loop.now());
            coalescer.notify();
        }
        // Outlasts the last wait of each row, so a surplus send would show up too.
        loop.advance(2000);
        for (DWORD& time : sent)
            time -= start;
    });

    QCOMPARE(sent, sends);
}

void tst_BroadcastCoalescer::changeWhileSendingIsNotLost()
{
    platform::fake::FakeEventLoop& loop = m_platform.eventLoop;
    Times sent;
    insideModalRun(m_platform, [&] {
        const DWORD start = loop.now();
        BroadcastCoalescer* self = nullptr;
        BroadcastCoalescer coalescer(loop, kWaitMs, [&] {
            sent.push_back(loop.now() - start);
            // Answering the first send alone keeps this from going on every 300 ms until the 2000
            // are over.
            if (sent.size() == 1)
                self->notify();
        });
        // Must be set before the first notify(), since the callback goes through this pointer.
        self = &coalescer;
        coalescer.notify();
        loop.advance(2000);
    });

    QCOMPARE(sent, (Times{300, 600}));
}

void tst_BroadcastCoalescer::sendsAtOnceWithoutATimer()
{
    m_platform.eventLoop.failThreadTimers = true;
    int sent = 0;
    BroadcastCoalescer coalescer(m_platform.eventLoop, kWaitMs, [&] { ++sent; });

    coalescer.notify();
    // The platform is shared, so the failure must not reach the next case.
    m_platform.eventLoop.failThreadTimers = false;

    QCOMPARE(sent, 1);
}

void tst_BroadcastCoalescer::goingAwayStopsTheWait()
{
    platform::fake::FakeEventLoop& loop = m_platform.eventLoop;
    const size_t timersBefore = loop.timerCount();
    int sent = 0;
    insideModalRun(m_platform, [&] {
        {
            // The inner scope ends the coalescer while its wait is still running.
            BroadcastCoalescer coalescer(loop, kWaitMs, [&] { ++sent; });
            coalescer.notify();
        }
        loop.advance(2000);
    });

    QCOMPARE(sent, 0);
    // The count is compared with the one at the start, as the shared loop may hold other timers.
    QCOMPARE(loop.timerCount(), timersBefore);
}

QTEST_MAIN(tst_BroadcastCoalescer)
#include "tst_broadcastcoalescer.moc"
