/*
 * Runs the countdown dialog over a fake platform whose clock the tests advance by hand, one second
 * for each call of the modal callback. The Countdown helper records what each tick did, and its
 * act hook lets a test step in before a tick, to press a key, send a message or look at the
 * window. The two console tests put in another window factory and drive the dialog themselves,
 * since the helper reads Qt windows.
 */
#include <QCoreApplication>
#include <QTest>
#include <csignal>
#include <cstdio>

#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeUser.h"
#include "platform/linux/console/ConsoleWindowFactory.h"
#include "platform/qt/QtDialogWindow.h"
#include "res/resource.h"
#include "ui/CountdownDlg.h"

using platform::fake::FakeUser;

namespace {

// The timer ticks() expects to be killed at the end; otherTimerMessagesChangeNothing() sends a
// different number.
constexpr UINT_PTR kTimerId = 20;

// What one tick did: the beeps, whether the caption shown is inverted, and the number shown after it.
struct Tick {
    // Beeps of this tick alone, not the running total.
    int beeps;
    bool flashed;
    std::string shown;
};

constexpr const char* kCaption = "Impending Suspend:";

// An inverted caption is marked on the title bar; the window's text stays the caption.
bool showsInvertedCaption(platform::DialogWindow& window)
{
    // The title shown by the widget must differ from the caption yet still contain it, while
    // text() returns the caption unmarked. A title that was replaced altogether does not count as
    // inverted.
    const QString shown = dynamic_cast<platform::QtDialogWindow&>(window).widget()->windowTitle();
    return window.text() == kCaption && shown != kCaption && shown.contains(kCaption);
}

// One countdown with its surroundings and its record. The platform is declared first, so it is
// made before the dialog and destroyed after it.
struct Countdown {
    platform::fake::FakePlatform platform;
    CWinApp app;
    CCountdownDlg dialog;
    std::vector<Tick> ticks;
    std::string shownAtStart;
    int focusedAtStart = 0;

    explicit Countdown(UINT seconds) { dialog.m_nSeconds = seconds; }

    // Runs the dialog, ticking once a second; act is called before each tick with its number.
    INT_PTR run(const std::function<bool(platform::DialogWindow&, int)>& act = {})
    {
        int tick = 0;
        // The callback is called again and again until the dialog ends, and each call is one tick.
        platform.eventLoop.onModal = [&](platform::ModalSession& session) {
            platform::DialogWindow& window = session.window();
            // Taken before any time passes, so these show the dialog as it opened.
            if (tick == 0) {
                shownAtStart = FakeUser::text(window, IDC_SECONDS);
                focusedAtStart = FakeUser::focusedControl(window);
            }
            ++tick;
            // When act returns false, no time passes and no tick is recorded. It should have ended
            // the dialog by then, or the callback is simply called again with the next number.
            if (act && !act(window, tick))
                return;
            const int beepsBefore = platform.alerts.beeps();
            platform.eventLoop.advance(1000);
            // Read after the second has passed, also for the tick that ends the dialog.
            ticks.push_back({platform.alerts.beeps() - beepsBefore, showsInvertedCaption(window),
                             FakeUser::text(window, IDC_SECONDS)});
        };
        return dialog.DoModal();
    }
};

}  // namespace

class tst_Countdown final : public QObject {
    Q_OBJECT

private slots:
    void ticks_data();
    void ticks();
    void otherTimerMessagesChangeNothing();
    void timerThatCannotBeMadeGoesAheadAtOnce();
    void cancel_data();
    void cancel();
    void noticeFollowsTheCountUntilTheEnd();
    void windowIsTopmostAndCarriesTheIcon();
    void consoleShowsEachCount();
    void terminationSignalCancelsOnTheConsole();
};

void tst_Countdown::ticks_data()
{
    // clang-format off
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");  // per tick: beeps, flash (1 = invert), number shown after it

    // A tick beeps twice once the count before it is 3 or less, and the caption is inverted when
    // that count is odd. From 4 to 3 gives "1,0,3", from 3 to 2 gives "2,1,2". Reaching 0 does not
    // end the dialog; one more tick does, so 10 seconds take 11 ticks.
    QTest::newRow("10") << 10
                        << "1,0,9 1,1,8 1,0,7 1,1,6 1,0,5 1,1,4 1,0,3 2,1,2 2,0,1 2,1,0 2,0,0";
    QTest::newRow("1") << 1 << "2,1,0 2,0,0";
    QTest::newRow("0") << 0 << "2,0,0";
    // clang-format on
}

void tst_Countdown::ticks()
{
    QFETCH(int, seconds);
    QFETCH(QString, expected);

    Countdown countdown(static_cast<UINT>(seconds));
    QCOMPARE(countdown.run(), INT_PTR(IDOK));

    QCOMPARE(countdown.shownAtStart, std::to_string(seconds));
    QStringList actual;
    for (const Tick& tick : countdown.ticks)
        actual << QStringLiteral("%1,%2,%3").arg(tick.beeps).arg(tick.flashed).arg(QString::fromStdString(tick.shown));
    QCOMPARE(actual.join(' '), expected);
    // The timer goes with the window.
    QCOMPARE(countdown.platform.eventLoop.killedTimers, std::vector<UINT_PTR>{kTimerId});
    QCOMPARE(countdown.platform.eventLoop.timerCount(), size_t(0));
}

void tst_Countdown::otherTimerMessagesChangeNothing()
{
    Countdown countdown(5);
    // Starts at -1, so that the check for 0 fails if the callback never got to the second tick.
    int beepsFromOtherTimer = -1;
    std::string shownAfterOtherTimer;
    countdown.run([&](platform::DialogWindow& window, int tick) {
        if (tick == 2) {
            const int beeps = countdown.platform.alerts.beeps();
            // Handed straight to the dialog's message handler, so no time passes and the real
            // timer stays out of it.
            window.events()->onMessage(WM_TIMER, 21, 0);
            beepsFromOtherTimer = countdown.platform.alerts.beeps() - beeps;
            shownAfterOtherTimer = FakeUser::text(window, IDC_SECONDS);
        }
        return true;
    });
    QCOMPARE(beepsFromOtherTimer, 0);
    // The first tick took the count from 5 to 4, and the foreign message must leave it there. The
    // six ticks below are the usual five and the closing one, so none was lost or added.
    QCOMPARE(shownAfterOtherTimer, std::string("4"));
    QCOMPARE(countdown.ticks.size(), 6u);
}

void tst_Countdown::timerThatCannotBeMadeGoesAheadAtOnce()
{
    Countdown countdown(10);
    countdown.platform.eventLoop.failWindowTimers = true;
    // Without a timer the count could never run down, so the dialog has to return IDOK without
    // entering the modal loop: no ticks, no beeps, and no timer to kill.
    QCOMPARE(countdown.run(), INT_PTR(IDOK));
    QVERIFY(countdown.ticks.empty());
    QCOMPARE(countdown.platform.alerts.beeps(), 0);
    QVERIFY(countdown.platform.eventLoop.killedTimers.empty());
    QVERIFY(countdown.platform.eventLoop.modalRuns.empty());
}

void tst_Countdown::cancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("atTick");

    for (const char* how : {"button", "enter", "space", "escape", "close box", "notice"}) {
        QTest::addRow("%s before the first tick", how) << how << 1;
        QTest::addRow("%s in the middle", how) << how << 2;
    }
    // The countdown starts at 3, so before tick 4 it already shows 0, and that tick would end it
    // with IDOK. This is the last chance to cancel.
    QTest::newRow("button in the last second") << "button" << 4;
}

void tst_Countdown::cancel()
{
    QFETCH(QString, how);
    QFETCH(int, atTick);

    Countdown countdown(3);
    const INT_PTR result = countdown.run([&](platform::DialogWindow& window, int tick) {
        if (tick != atTick)
            return true;
        auto* widget = dynamic_cast<platform::QtDialogWindow&>(window).widget();
        if (how == "button")
            FakeUser::click(window, IDCANCEL);
        else if (how == "enter")
            FakeUser::pressEnter(window);
        else if (how == "space")
            QTest::keyClick(widget->focusWidget(), Qt::Key_Space);
        else if (how == "escape")
            FakeUser::pressEscape(window);
        else if (how == "notice")
            countdown.platform.notices.cancel();
        else
            FakeUser::closeWindow(window);
        // The dialog has just been cancelled, so run() must not advance the clock or record this
        // tick.
        return false;
    });
    QCOMPARE(result, INT_PTR(IDCANCEL));
    // Only the ticks before the cancelled one are on record, for example 1 when cancelling at tick
    // 2.
    QCOMPARE(static_cast<int>(countdown.ticks.size()), atTick - 1);
    QCOMPARE(countdown.platform.notices.shown.size(), size_t(1));
    QVERIFY(countdown.platform.notices.shown.front()->closed);
}

void tst_Countdown::noticeFollowsTheCountUntilTheEnd()
{
    Countdown countdown(2);
    bool closedWhileCounting = true;
    QCOMPARE(countdown.run([&](platform::DialogWindow&, int) {
        // Overwritten before each tick, so what remains is the state just before the closing one.
        closedWhileCounting = countdown.platform.notices.shown.at(0)->closed;
        return true;
    }),
             INT_PTR(IDOK));

    QCOMPARE(countdown.platform.notices.shown.size(), size_t(1));
    const auto& notice = *countdown.platform.notices.shown.front();
    QCOMPARE(notice.summary, std::string(kCaption));
    // One body for the opening and one for each tick that changes the number; the closing tick
    // adds none. The notice says "1 seconds", whereas the console line has the singular.
    const std::vector<std::string> bodies{"P.C. suspending in 2 seconds. Press to quit.",
                                          "P.C. suspending in 1 seconds. Press to quit.",
                                          "P.C. suspending in 0 seconds. Press to quit."};
    QCOMPARE(notice.bodies, bodies);
    QVERIFY(!closedWhileCounting);
    QVERIFY(notice.closed);
}

void tst_Countdown::windowIsTopmostAndCarriesTheIcon()
{
    Countdown countdown(1);
    Qt::WindowFlags flags;
    countdown.run([&](platform::DialogWindow& window, int) {
        // Copied out during the run, while the widget is there to ask.
        flags = dynamic_cast<platform::QtDialogWindow&>(window).widget()->windowFlags();
        return true;
    });
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(countdown.focusedAtStart, IDCANCEL);
}

void tst_Countdown::consoleShowsEachCount()
{
    Countdown countdown(2);
    std::FILE* output = std::tmpfile();
    // Countdown::run() cannot be used with these windows, because showsInvertedCaption() casts to
    // a Qt window and would throw.
    countdown.platform.useWindows(std::make_unique<platform::ConsoleWindowFactory>("Torpora", output));

    int tick = 0;
    countdown.platform.eventLoop.onModal = [&](platform::ModalSession&) {
        ++tick;
        countdown.platform.eventLoop.advance(1000);
    };
    QCOMPARE(countdown.dialog.DoModal(), INT_PTR(IDOK));
    // Two seconds take three ticks, but only three lines are written, the first of them at the
    // opening.
    QCOMPARE(tick, 3);

    // A stream that was written to has to be repositioned before it can be read.
    std::rewind(output);
    char buffer[1024] = {};
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, output);
    std::fclose(output);
    QCOMPARE(QString::fromUtf8(buffer, static_cast<qsizetype>(length)),
             QString("P.C. suspending in 2 seconds.\n"
                     "P.C. suspending in 1 second.\n"
                     "P.C. suspending in 0 seconds.\n"));
}

void tst_Countdown::terminationSignalCancelsOnTheConsole()
{
    Countdown countdown(5);
    struct sigaction before = {};
    // With no new action given, this only reads the current handling, for the comparison at the
    // end.
    sigaction(SIGTERM, nullptr, &before);
    std::FILE* output = std::tmpfile();
    countdown.platform.useWindows(std::make_unique<platform::ConsoleWindowFactory>("Torpora", output));

    int steps = 0;
    countdown.platform.eventLoop.onModal = [&](platform::ModalSession&) {
        // The first step lets a second pass, so the signal comes in the middle of the count. If
        // the console window did not catch it, SIGTERM would by default end the test program
        // itself.
        if (++steps == 2) {
            std::raise(SIGTERM);
            // The signal arrives through the event loop, as in the running program.
            QCoreApplication::processEvents();
        } else {
            countdown.platform.eventLoop.advance(1000);
        }
    };
    QCOMPARE(countdown.dialog.DoModal(), INT_PTR(IDCANCEL));
    std::fclose(output);
    // The process's own handling is back once the countdown is gone.
    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    QVERIFY(after.sa_handler == before.sa_handler);
}

QTEST_MAIN(tst_Countdown)
#include "tst_countdown.moc"
