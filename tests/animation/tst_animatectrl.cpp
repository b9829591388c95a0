/*
 * Drives CAnimateCtrl through a dialog's two animation controls and checks which clip and frame
 * they show. Fixture sets up the fake platform, the application and the dialog, and runs a test's
 * script inside the dialog's modal run. The script sends requests to a control, moves the fake
 * clock forward and reads the state back through shown(). Time passes only by advance(), so frame
 * changes can be checked to the millisecond.
 */
#include <QtTest>
#include <functional>

#include "platform/AnimationTarget.h"
#include "platform/DesktopControl.h"
#include "platform/afx/Afx.h"
#include "platform/afx/AnimateCtrl.h"
#include "platform/fake/FakePlatform.h"
#include "platform/qt/ClipLibrary.h"
#include "res/resource.h"

namespace {

// As the end of a range, or as a seek target, this stands for the clip's last frame, whatever its
// number: in the five-frame charging clip, Seek(kLast) shows frame 4.
constexpr UINT kLast = 0xFFFF;
// As a repeat count, this makes the range start over until something stops it.
constexpr UINT kEndlessly = static_cast<UINT>(-1);

// The settings dialog's template with its two animation controls bound, as the program binds them.
class AnimationDialog final : public CDialog {
public:
    AnimationDialog() : CDialog(IDD_POWERSAVER_DIALOG) {}

    CAnimateCtrl m_animBattery;
    CAnimateCtrl m_animMains;

protected:
    // Attaches the two members to the dialog's controls. Before this has run they have no window,
    // so the tests use them from inside Fixture::run.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_BATTERY_ANIM, m_animBattery);
        DDX_Control(pDX, IDC_MAINS_ANIM, m_animMains);
    }
};

// The fake clock drives timers only inside a modal run: each test's script runs in the
// dialog's run, which ends when the script returns, also after a failed check.
struct Fixture {
    // Members are built in this order and destroyed in reverse, so the fake platform is there
    // before the application and the dialog, and outlives both.
    platform::fake::FakePlatform platform;
    CWinApp app;
    AnimationDialog dialog;

    void run(const std::function<void()>& script)
    {
        platform.eventLoop.onModal = [&](platform::ModalSession& session) {
            // A failed QCOMPARE or QVERIFY returns from the script's lambda only. The destructor
            // ends the session on that path as well as the normal one, so DoModal comes back
            // either way.
            struct EndRun {
                platform::ModalSession& session;
                ~EndRun() { session.abandon(); }
            } end{session};
            script();
        };
        dialog.DoModal();
    }

    void advance(DWORD milliseconds) { platform.eventLoop.advance(milliseconds); }
};

const platform::AnimationTarget& shown(const CAnimateCtrl& control)
{
    // Both pointers are followed unchecked: the control must be bound to a live window that has an
    // animation. An opened clip is not required, since a control without one is read this way too.
    return *platform::DesktopControl::of(control.m_hWnd)->animation();
}

}  // namespace

// CAnimateCtrl on the animation controls of a dialog: opening, closing and playing clips
// at their own rates on the fake clock.
class tst_AnimateCtrl final : public QObject {
    Q_OBJECT

private slots:
    void openShowsTheFirstFrameAndStands_data();
    void openShowsTheFirstFrameAndStands();
    void unreadableClipLeavesTheControlEmpty_data();
    void unreadableClipLeavesTheControlEmpty();
    void closeLeavesTheControlEmpty();
    void playsAtTheClipsRate_data();
    void playsAtTheClipsRate();
    void refusedPlayChangesNothing_data();
    void refusedPlayChangesNothing();
    void openAgainRestartsTheClip();
    void stopAndSeek();
    void twoControlsKeepTheirOwnRates();
    void destroyingTheControlReleasesTheClip();
};

void tst_AnimateCtrl::openShowsTheFirstFrameAndStands_data()
{
    QTest::addColumn<int>("clip");
    QTest::newRow("mains") << IDR_AVI_MAINS;
    QTest::newRow("charging") << IDR_AVI_CHARGING;
    QTest::newRow("discharging") << IDR_AVI_DISCHARGING;
    QTest::newRow("no battery") << IDR_AVI_NOBATTERY;
}

void tst_AnimateCtrl::openShowsTheFirstFrameAndStands()
{
    QFETCH(int, clip);
    Fixture fixture;
    fixture.run([&] {
        CAnimateCtrl& control = fixture.dialog.m_animBattery;
        QCOMPARE(control.Open(clip), TRUE);
        QCOMPARE(shown(control).clipId(), clip);
        QCOMPARE(shown(control).frame(), 0);
        QVERIFY(!shown(control).isPlaying());
        // Five seconds is several periods for each of these clips, so a clip that started by
        // itself would have moved on.
        fixture.advance(5000);
        QCOMPARE(shown(control).frame(), 0);
    });
}

void tst_AnimateCtrl::unreadableClipLeavesTheControlEmpty_data()
{
    QTest::addColumn<int>("clip");
    QTest::newRow("no such resource") << 999;
    QTest::newRow("an icon, not a clip") << IDR_MAINFRAME;
    QTest::newRow("number 0") << 0;
}

void tst_AnimateCtrl::unreadableClipLeavesTheControlEmpty()
{
    QFETCH(int, clip);
    Fixture fixture;
    fixture.run([&] {
        CAnimateCtrl& control = fixture.dialog.m_animBattery;
        // A clip is set playing first, so the failed Open must be seen to drop it, not merely to
        // leave an empty control empty.
        QCOMPARE(control.Open(IDR_AVI_CHARGING), TRUE);
        QCOMPARE(control.Play(0, kLast, kEndlessly), TRUE);
        QCOMPARE(control.Open(clip), FALSE);
        // Clip 0 with frame -1 is how an empty control reads. Frame 0 would mean that a picture is
        // showing.
        QCOMPARE(shown(control).clipId(), 0);
        QCOMPARE(shown(control).frame(), -1);
        QVERIFY(!shown(control).isPlaying());
        QCOMPARE(control.Play(0, kLast, kEndlessly), FALSE);
        QCOMPARE(control.Stop(), FALSE);
        QCOMPARE(control.Seek(0), FALSE);
        // The return value is the only report of a failure; no beep or message box comes with it.
        QVERIFY(fixture.platform.alerts.events.empty());
    });
}

void tst_AnimateCtrl::closeLeavesTheControlEmpty()
{
    Fixture fixture;
    fixture.run([&] {
        CAnimateCtrl& control = fixture.dialog.m_animMains;
        QCOMPARE(control.Open(IDR_AVI_MAINS), TRUE);
        QCOMPARE(control.Play(0, kLast, kEndlessly), TRUE);
        // 400 ms lies between one period of 333 ms and two of 666 ms, so exactly one step has been
        // taken.
        fixture.advance(400);
        QCOMPARE(shown(control).frame(), 1);
        QCOMPARE(control.Close(), TRUE);
        QCOMPARE(shown(control).clipId(), 0);
        QCOMPARE(shown(control).frame(), -1);
        QVERIFY(!shown(control).isPlaying());
        // Closing must also remove the timer. The advance that follows would reveal a late tick by
        // a changed frame.
        QCOMPARE(fixture.platform.eventLoop.timerCount(), 0u);
        fixture.advance(2000);
        QCOMPARE(shown(control).frame(), -1);
        QCOMPARE(control.Play(0, kLast, kEndlessly), FALSE);
    });
}

void tst_AnimateCtrl::playsAtTheClipsRate_data()
{
    // clang-format off
    QTest::addColumn<int>("clip");
    QTest::addColumn<UINT>("from");
    QTest::addColumn<UINT>("to");
    QTest::addColumn<UINT>("repeat");
    QTest::addColumn<DWORD>("periodMs");
    QTest::addColumn<QList<int>>("frames");  // one a period, from the request on
    QTest::addColumn<bool>("playingAfter");

    // The clip has frames 0 to 4, so the sixth entry is the wrap back to 0.
    QTest::newRow("mains pulses") << IDR_AVI_MAINS << 0u << kLast << kEndlessly << DWORD(333)
                                  << QList<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0} << true;
    QTest::newRow("battery fills") << IDR_AVI_CHARGING << 0u << kLast << kEndlessly << DWORD(1000)
                                   << QList<int>{0, 1, 2, 3, 4, 0, 1} << true;
    // A repeat goes back to the from-frame, not to the start of the clip: after 4 comes 1.
    QTest::newRow("battery drains from three quarters") << IDR_AVI_DISCHARGING << 1u << kLast << kEndlessly
                                                        << DWORD(500) << QList<int>{1, 2, 3, 4, 1, 2} << true;
    QTest::newRow("critical battery alternates") << IDR_AVI_DISCHARGING << 3u << kLast << kEndlessly << DWORD(500)
                                                 << QList<int>{3, 4, 3, 4, 3} << true;
    QTest::newRow("no battery blinks") << IDR_AVI_NOBATTERY << 0u << kLast << kEndlessly << DWORD(1000)
                                       << QList<int>{0, 1, 0, 1} << true;
    // When the repeats are used up the range's last frame stays on show; it does not return to the
    // from-frame.
    QTest::newRow("once through a range") << IDR_AVI_CHARGING << 1u << 3u << 1u << DWORD(1000)
                                          << QList<int>{1, 2, 3, 3, 3} << false;
    // The count is of full passes: 0, 1 and 0, 1 make two, and then frame 1 stands.
    QTest::newRow("twice through") << IDR_AVI_NOBATTERY << 0u << 1u << 2u << DWORD(1000)
                                   << QList<int>{0, 1, 0, 1, 1} << false;
    // Repeat 0 still succeeds and moves to the from-frame, but starts no playing.
    QTest::newRow("repeat 0 stands at the from-frame") << IDR_AVI_MAINS << 2u << kLast << 0u << DWORD(333)
                                                       << QList<int>{2, 2, 2, 2} << false;
    QTest::newRow("mains still request") << IDR_AVI_MAINS << 0u << 0u << 0u << DWORD(333)
                                         << QList<int>{0, 0, 0} << false;
    // A range of one frame has nothing to alternate, so the control does not count as playing even
    // with an endless repeat.
    QTest::newRow("from equal to to") << IDR_AVI_CHARGING << 3u << 3u << kEndlessly << DWORD(1000)
                                      << QList<int>{3, 3, 3} << false;
    // clang-format on
}

void tst_AnimateCtrl::playsAtTheClipsRate()
{
    QFETCH(int, clip);
    QFETCH(UINT, from);
    QFETCH(UINT, to);
    QFETCH(UINT, repeat);
    QFETCH(DWORD, periodMs);
    QFETCH(QList<int>, frames);
    QFETCH(bool, playingAfter);

    Fixture fixture;
    fixture.run([&] {
        CAnimateCtrl& control = fixture.dialog.m_animBattery;
        QCOMPARE(control.Open(clip), TRUE);
        QCOMPARE(control.Play(from, to, repeat), TRUE);
        // Play shows the from-frame at once, without waiting for a period, so the first entry is
        // checked before the clock moves.
        QCOMPARE(shown(control).frame(), frames.first());
        for (qsizetype period = 1; period < frames.size(); ++period) {
            // The next frame comes when the period is up: not a millisecond early, nor late.
            fixture.advance(periodMs - 1);
            QCOMPARE(shown(control).frame(), frames[period - 1]);
            fixture.advance(1);
            QCOMPARE(shown(control).frame(), frames[period]);
        }
        // For finite repeats the list runs past the last step, so by now playing must have ended
        // by itself.
        QCOMPARE(shown(control).isPlaying(), playingAfter);
    });
}

void tst_AnimateCtrl::refusedPlayChangesNothing_data()
{
    QTest::addColumn<UINT>("from");
    QTest::addColumn<UINT>("to");
    // The charging clip's frames are 0 to 4, which makes 5 the first number out of range. kLast is
    // larger still but is accepted as the end.
    QTest::newRow("from past the last frame") << 5u << kLast;
    QTest::newRow("to past the last frame") << 0u << 5u;
    QTest::newRow("from after to") << 3u << 2u;
}

void tst_AnimateCtrl::refusedPlayChangesNothing()
{
    QFETCH(UINT, from);
    QFETCH(UINT, to);
    Fixture fixture;
    fixture.run([&] {
        CAnimateCtrl& control = fixture.dialog.m_animBattery;
        QCOMPARE(control.Open(IDR_AVI_CHARGING), TRUE);
        QCOMPARE(control.Play(2, kLast, kEndlessly), TRUE);
        fixture.advance(1000);
        // The running play has gone from 2 to 3. The refused request must leave that frame, and
        // the running period too: another 1000 ms brings 4, as if nothing had been asked.
        QCOMPARE(control.Play(from, to, kEndlessly), FALSE);
        QCOMPARE(shown(control).frame(), 3);
        fixture.advance(1000);
        QCOMPARE(shown(control).frame(), 4);
    });
}

void tst_AnimateCtrl::openAgainRestartsTheClip()
{
    Fixture fixture;
    fixture.run([&] {
        CAnimateCtrl& control = fixture.dialog.m_animBattery;
        QCOMPARE(control.Open(IDR_AVI_DISCHARGING), TRUE);
        QCOMPARE(control.Play(2, kLast, kEndlessly), TRUE);
        fixture.advance(1500);
        QCOMPARE(shown(control).frame(), 2);  // 2, 3, 4, 2

        // Opening the clip that is already open is not a shortcut: it goes back to frame 0 and
        // stops the playing.
        QCOMPARE(control.Open(IDR_AVI_DISCHARGING), TRUE);
        QCOMPARE(shown(control).frame(), 0);
        QVERIFY(!shown(control).isPlaying());
        fixture.advance(2000);
        QCOMPARE(shown(control).frame(), 0);

        // The same holds for a change to another clip during play: the old clip's timer must go,
        // or it would step the new one.
        QCOMPARE(control.Play(3, kLast, kEndlessly), TRUE);
        QCOMPARE(control.Open(IDR_AVI_CHARGING), TRUE);
        QCOMPARE(shown(control).clipId(), IDR_AVI_CHARGING);
        QCOMPARE(shown(control).frame(), 0);
        fixture.advance(2000);
        QCOMPARE(shown(control).frame(), 0);
        QCOMPARE(fixture.platform.eventLoop.timerCount(), 0u);
    });
}

void tst_AnimateCtrl::stopAndSeek()
{
    Fixture fixture;
    fixture.run([&] {
        CAnimateCtrl& control = fixture.dialog.m_animBattery;
        QCOMPARE(control.Open(IDR_AVI_CHARGING), TRUE);
        QCOMPARE(control.Play(0, kLast, kEndlessly), TRUE);
        fixture.advance(2000);
        QCOMPARE(control.Stop(), TRUE);
        QCOMPARE(shown(control).frame(), 2);
        QVERIFY(!shown(control).isPlaying());
        fixture.advance(3000);
        QCOMPARE(shown(control).frame(), 2);

        // After Stop the clip remains open, so seeking still works. The refused Seek(5) leaves
        // frame 1 showing.
        QCOMPARE(control.Seek(kLast), TRUE);
        QCOMPARE(shown(control).frame(), 4);
        QCOMPARE(control.Seek(1), TRUE);
        QCOMPARE(shown(control).frame(), 1);
        QCOMPARE(control.Seek(5), FALSE);
        QCOMPARE(shown(control).frame(), 1);

        QCOMPARE(control.Play(0, kLast, kEndlessly), TRUE);
        fixture.advance(1000);
        // A seek during play also ends the play, so frame 3 is still there three periods later.
        QCOMPARE(control.Seek(3), TRUE);
        QVERIFY(!shown(control).isPlaying());
        fixture.advance(3000);
        QCOMPARE(shown(control).frame(), 3);
    });
}

void tst_AnimateCtrl::twoControlsKeepTheirOwnRates()
{
    Fixture fixture;
    fixture.run([&] {
        AnimationDialog& dialog = fixture.dialog;
        QCOMPARE(dialog.m_animMains.Open(IDR_AVI_MAINS), TRUE);
        QCOMPARE(dialog.m_animBattery.Open(IDR_AVI_DISCHARGING), TRUE);
        QCOMPARE(dialog.m_animMains.Play(0, kLast, kEndlessly), TRUE);
        QCOMPARE(dialog.m_animBattery.Play(3, kLast, kEndlessly), TRUE);
        // At 333 ms the mains clip takes three steps, the last at 999 ms. At 500 ms the battery
        // clip takes two, the second exactly at 1000 ms.
        fixture.advance(1000);
        QCOMPARE(shown(dialog.m_animMains).frame(), 3);    // 0, 1, 2, 3
        QCOMPARE(shown(dialog.m_animBattery).frame(), 3);  // 3, 4, 3
        QCOMPARE(dialog.m_animMains.Stop(), TRUE);
        // Stopping one control must not hold up the other: at 1500 ms the battery clip takes its
        // third step, from 3 to 4.
        fixture.advance(500);
        QCOMPARE(shown(dialog.m_animMains).frame(), 3);
        QCOMPARE(shown(dialog.m_animBattery).frame(), 4);
    });
}

void tst_AnimateCtrl::destroyingTheControlReleasesTheClip()
{
    Fixture fixture;
    const auto library = platform::ClipLibrary::find(IDR_AVI_DISCHARGING);
    QVERIFY(library);
    // The baseline includes this test's own reference, so the later checks measure only what the
    // control adds.
    const long unheld = library.use_count();
    fixture.run([&] {
        QCOMPARE(fixture.dialog.m_animBattery.Open(IDR_AVI_DISCHARGING), TRUE);
        QCOMPARE(fixture.dialog.m_animBattery.Play(0, kLast, kEndlessly), TRUE);
        // An open, playing control holds one reference to the clip, no more.
        QCOMPARE(library.use_count(), unheld + 1);
    });
    // The run has ended with the clip still playing, so it is the destruction of the window that
    // has to release both the clip and the timer.
    QVERIFY(!fixture.dialog.m_animBattery.m_hWnd);
    QCOMPARE(library.use_count(), unheld);
    QCOMPARE(fixture.platform.eventLoop.timerCount(), 0u);
    // A control without a window refuses the request with FALSE; the object itself may still be
    // called.
    QCOMPARE(fixture.dialog.m_animBattery.Play(0, kLast, kEndlessly), FALSE);
}

QTEST_MAIN(tst_AnimateCtrl)
#include "tst_animatectrl.moc"
