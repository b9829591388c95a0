/*
 * Checks what the settings dialog's two animation controls show for the power status, both when
 * the dialog opens and when a power broadcast reaches it. Each test prepares the fake status first
 * and then opens the dialog through SettingsDialogRun, whose callback runs while the dialog is up.
 * There shown() copies the controls' state out, broadcast() plays the system's part and the fake
 * event loop's clock moves the pictures on. The comparisons follow once the run is over, and for
 * an unreadable status they include the alerts raised.
 */
#include <QTest>

#include "app/BatteryState.h"
#include "platform/AnimationTarget.h"
#include "platform/DesktopControl.h"
#include "platform/fake/FakeUser.h"
#include "res/resource.h"
#include "tests/ui/SettingsDialogRun.h"

using platform::fake::FakeUser;

namespace {

// What an animation control shows: its clip, its frame and whether it moves.
struct Shown {
    int clip;
    int frame;
    bool playing;
};

// Returns a copy, which can be kept after the dialog has closed. controlId must name a control
// that holds an animation, as the pointers are used unchecked.
Shown shown(platform::DialogWindow& dialog, int controlId)
{
    platform::AnimationTarget* animation = platform::DesktopControl::of(dialog.child(controlId))->animation();
    return {animation->clipId(), animation->frame(), animation->isPlaying()};
}

// Hands the message straight to the dialog's handler, so the dialog has dealt with it on return.
// The status it is to find must be set beforehand.
LRESULT broadcast(platform::DialogWindow& window)
{
    return window.events()->onMessage(WM_POWERBROADCAST, 0x000A, 0);
}

// The harness writes an alert as its text, a bar and its icon flag; this is the one for an
// unreadable status.
const std::string kNoApm = StartupHarness::text(IDS_NO_APM) + "|" + std::to_string(MB_ICONSTOP);

}  // namespace

class tst_PowerAnimations final : public QObject {
    Q_OBJECT

private slots:
    void batteryClip_data();
    void batteryClip();
    void mainsPlugPulsesOnlyOnMains_data();
    void mainsPlugPulsesOnlyOnMains();
    void everyCallRestartsTheBatteryClip();
    void unreadableStatusAtTheStart();
    void broadcastFollowsTheStatus();
    void unreadableStatusAtABroadcastChangesNothing();
};

void tst_PowerAnimations::batteryClip_data()
{
    // clang-format off
    QTest::addColumn<BYTE>("batteryFlag");
    QTest::addColumn<BYTE>("acLine");
    QTest::addColumn<int>("clip");
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("playing");

    QTest::newRow("no battery") << BATTERY_FLAG_NO_BATTERY << AC_LINE_ONLINE << IDR_AVI_NOBATTERY << 0 << true;
    QTest::newRow("no battery, off mains") << BATTERY_FLAG_NO_BATTERY << AC_LINE_OFFLINE << IDR_AVI_NOBATTERY << 0 << true;
    QTest::newRow("charging") << BATTERY_FLAG_CHARGING << AC_LINE_ONLINE << IDR_AVI_CHARGING << 0 << true;
    QTest::newRow("off mains, no level") << BATTERY_FLAG_UNKNOWN << AC_LINE_OFFLINE << IDR_AVI_DISCHARGING << 0 << true;
    // The level picks the frame the clip starts from: high 1, low 2, critical 3, and 0 where no
    // level is known. It does so on mains as well.
    QTest::newRow("high") << BATTERY_FLAG_HIGH << AC_LINE_OFFLINE << IDR_AVI_DISCHARGING << 1 << true;
    QTest::newRow("high on mains") << BATTERY_FLAG_HIGH << AC_LINE_ONLINE << IDR_AVI_DISCHARGING << 1 << true;
    QTest::newRow("low") << BATTERY_FLAG_LOW << AC_LINE_OFFLINE << IDR_AVI_DISCHARGING << 2 << true;
    QTest::newRow("critical") << BATTERY_FLAG_CRITICAL << AC_LINE_OFFLINE << IDR_AVI_DISCHARGING << 3 << true;
    // Two flags together equal none of the single ones, so the clip is open but stands still. The
    // BYTE cast is needed because | yields an int, which does not match the column's type.
    QTest::newRow("on mains, no single flag") << BYTE(BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING) << AC_LINE_ONLINE << IDR_AVI_DISCHARGING << 0 << false;
    // clang-format on
}

void tst_PowerAnimations::batteryClip()
{
    QFETCH(BYTE, batteryFlag);
    QFETCH(BYTE, acLine);
    QFETCH(int, clip);
    QFETCH(int, frame);
    QFETCH(bool, playing);

    SettingsDialogRun run;
    // set takes the mains line first, the reverse of the row's order.
    run.harness.platform.powerStatus.set(acLine, batteryFlag);
    Shown battery{};
    run.run([&](platform::DialogWindow& window) { battery = shown(window, IDC_BATTERY_ANIM); });
    QCOMPARE(battery.clip, clip);
    QCOMPARE(battery.frame, frame);
    QCOMPARE(battery.playing, playing);
}

void tst_PowerAnimations::mainsPlugPulsesOnlyOnMains_data()
{
    QTest::addColumn<int>("acLine");
    QTest::addColumn<bool>("playing");
    QTest::newRow("on mains") << 1 << true;
    QTest::newRow("off mains") << 0 << false;
}

void tst_PowerAnimations::mainsPlugPulsesOnlyOnMains()
{
    QFETCH(int, acLine);
    QFETCH(bool, playing);

    SettingsDialogRun run;
    run.harness.platform.powerStatus.set(static_cast<BYTE>(acLine), BATTERY_FLAG_HIGH);
    Shown mains{};
    int frameLater = -1;
    run.run([&](platform::DialogWindow& window) {
        mains = shown(window, IDC_MAINS_ANIM);
        // A picture lasts about 333 ms, so 400 ms is past the first change and short of the second
        // at 667.
        run.harness.platform.eventLoop.advance(400);  // three pictures a second
        frameLater = shown(window, IDC_MAINS_ANIM).frame;
    });
    QCOMPARE(mains.clip, IDR_AVI_MAINS);
    QCOMPARE(mains.frame, 0);
    QCOMPARE(mains.playing, playing);
    QCOMPARE(frameLater, playing ? 1 : 0);
}

void tst_PowerAnimations::everyCallRestartsTheBatteryClip()
{
    SettingsDialogRun run;
    run.harness.platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_LOW);  // from frame 2
    std::vector<int> frames;
    run.run([&](platform::DialogWindow& window) {
        // 1100 ms cover two steps of 500 ms, from frame 2 to frame 4; the broadcast then has to
        // bring the clip back to 2.
        run.harness.platform.eventLoop.advance(1100);  // two pictures a second
        frames.push_back(shown(window, IDC_BATTERY_ANIM).frame);
        broadcast(window);  // the status has not changed
        frames.push_back(shown(window, IDC_BATTERY_ANIM).frame);
    });
    QCOMPARE(frames, (std::vector<int>{4, 2}));
}

void tst_PowerAnimations::unreadableStatusAtTheStart()
{
    SettingsDialogRun run;
    run.harness.platform.powerStatus.status.reset();
    // With the fake status gone, only these fields say that there is a battery, so the enabled
    // button at the end shows that they were used.
    run.dialog.m_bBatteryPresent = 1;
    run.dialog.m_nBatteryState = kBatteryStateHigh;
    Shown mains{};
    Shown battery{};
    bool batteryControlEnabled = false;
    run.run([&](platform::DialogWindow& window) {
        mains = shown(window, IDC_MAINS_ANIM);
        battery = shown(window, IDC_BATTERY_ANIM);
        batteryControlEnabled = FakeUser::isEnabled(window, IDC_BATTERY_RAM);
    });
    QCOMPARE(mains.clip, IDR_AVI_MAINS);
    QCOMPARE(mains.frame, 0);
    QVERIFY(!mains.playing);
    // 0 stands for no clip at all: unlike the plug, which rests on its first frame, the battery
    // has nothing to show.
    QCOMPARE(battery.clip, 0);
    QCOMPARE(run.harness.alerts(), std::vector<std::string>{kNoApm});
    // The rule goes by the status the application handed in.
    QVERIFY(batteryControlEnabled);
}

void tst_PowerAnimations::broadcastFollowsTheStatus()
{
    SettingsDialogRun run;
    run.harness.platform.powerStatus.set(AC_LINE_ONLINE, BATTERY_FLAG_CHARGING);
    Shown mains{};
    Shown battery{};
    Shown removed{};
    bool batteryChoicesEnabled = false;
    LRESULT answer = 0;
    run.run([&](platform::DialogWindow& window) {
        run.harness.platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_CRITICAL);
        answer = broadcast(window);
        mains = shown(window, IDC_MAINS_ANIM);
        battery = shown(window, IDC_BATTERY_ANIM);
        run.harness.platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_NO_BATTERY);
        broadcast(window);
        removed = shown(window, IDC_BATTERY_ANIM);
        batteryChoicesEnabled = FakeUser::isEnabled(window, IDC_BATTERY_RAM);
    });
    QCOMPARE(answer, LRESULT(1));
    QCOMPARE(mains.frame, 0);
    QVERIFY(!mains.playing);
    QCOMPARE(battery.clip, IDR_AVI_DISCHARGING);
    QCOMPARE(battery.frame, 3);
    QCOMPARE(removed.clip, IDR_AVI_NOBATTERY);
    // The dialog and the application hold the last status; the enabling rule waits for a click.
    QCOMPARE(run.dialog.m_bBatteryPresent, 0);
    QCOMPARE(run.harness.app.m_bOnMains, 0);
    QVERIFY(batteryChoicesEnabled);
}

void tst_PowerAnimations::unreadableStatusAtABroadcastChangesNothing()
{
    SettingsDialogRun run;
    run.harness.platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_HIGH);
    Shown before{};
    Shown after{};
    std::vector<LRESULT> answers;
    run.run([&](platform::DialogWindow& window) {
        before = shown(window, IDC_BATTERY_ANIM);
        run.harness.platform.powerStatus.status.reset();
        answers.push_back(broadcast(window));
        // A second failure must alert again and still answer 1; the first does not silence it.
        answers.push_back(broadcast(window));
        after = shown(window, IDC_BATTERY_ANIM);
    });
    QCOMPARE(answers, (std::vector<LRESULT>{1, 1}));
    QCOMPARE(run.harness.alerts(), (std::vector<std::string>{kNoApm, kNoApm}));
    QCOMPARE(after.clip, before.clip);
    QVERIFY(after.playing);
    QCOMPARE(run.dialog.m_nBatteryState, kBatteryStateHigh);
}

// The class is declared in this source file, so moc's output for Q_OBJECT has to be included after
// it.
QTEST_MAIN(tst_PowerAnimations)
#include "tst_poweranimations.moc"
