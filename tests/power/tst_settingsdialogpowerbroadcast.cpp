// The settings dialog learning of power changes while it is open: from the
// fake platform's events, and from UPower over a bus through the real broadcaster.
#include <QTemporaryDir>
#include <QTest>

#include "app/BatteryState.h"
#include "platform/AnimationTarget.h"
#include "platform/DesktopControl.h"
#include "platform/WinPower.h"
#include "platform/fake/FakeUser.h"
#include "platform/linux/power/LinuxPowerStatusSource.h"
#include "platform/linux/power/PowerBroadcaster.h"
#include "res/resource.h"
#include "tests/dbus/PrivateBus.h"
#include "tests/dbus/UPowerMock.h"
#include "tests/ui/SettingsDialogRun.h"

using platform::fake::FakeUser;

namespace {

// What an animation control shows.
struct Shown {
    // The -1 values cannot pass for a real reading: the expected states use frames 0 and 3, so a
    // Shown that nobody filled in fails the comparison.
    int clip = -1;
    int frame = -1;
    bool playing = false;
    bool operator==(const Shown&) const = default;
};

// Takes the values out of the live control at the moment of the call. The animation pointer is
// used unchecked, so controlId has to name an animation control of this dialog.
Shown shown(platform::DialogWindow& dialog, int controlId)
{
    platform::AnimationTarget* animation = platform::DesktopControl::of(dialog.child(controlId))->animation();
    return {animation->clipId(), animation->frame(), animation->isPlaying()};
}

// The dialog's copy of the power status and both animations.
struct DialogState {
    // -1 is neither TRUE nor FALSE, so a DialogState that the modal callback never assigned equals
    // no expected one.
    BOOL bOnMains = -1;
    int nBatteryState = -1;
    BOOL bBatteryPresent = -1;
    Shown mains;
    Shown battery;
    bool operator==(const DialogState&) const = default;
};

// Copies everything by value, so the result can still be compared once the dialog has closed. The
// braces fill DialogState by position: a field added or moved there has to be added or moved here
// too.
DialogState stateOf(SettingsDialogRun& run, platform::DialogWindow& window)
{
    return {run.dialog.m_bOnMains, run.dialog.m_nBatteryState, run.dialog.m_bBatteryPresent,
            shown(window, IDC_MAINS_ANIM), shown(window, IDC_BATTERY_ANIM)};
}

// QCOMPARE finds this overload through the argument's namespace and prints its text on a failure.
// QTest frees that text with delete[], which is why it comes from qstrdup.
char* toString(const Shown& shown)
{
    return qstrdup(QByteArray("clip ") + QByteArray::number(shown.clip) + " frame " + QByteArray::number(shown.frame)
                   + (shown.playing ? " playing" : " still"));
}

char* toString(const DialogState& state)
{
    char* mains = toString(state.mains);
    char* battery = toString(state.battery);
    char* text = qstrdup(QByteArray("on mains ") + QByteArray::number(state.bOnMains) + ", state "
                         + QByteArray::number(state.nBatteryState) + ", battery present "
                         + QByteArray::number(state.bBatteryPresent) + ", mains " + mains + ", battery " + battery);
    // The two inner texts belong to this function, and the joined text already holds copies of
    // them.
    delete[] mains;
    delete[] battery;
    return text;
}

// Both expected states are off mains, where the mains animation rests on its first frame.
const Shown kMainsStill{IDR_AVI_MAINS, 0, false};
// Unplugged with the battery at 4 %: critical, a quarter and empty in turn.
const DialogState kUnpluggedCritical{FALSE, kBatteryStateCritical, TRUE, kMainsStill, {IDR_AVI_DISCHARGING, 3, true}};
// Nothing is plugged in between the two steps, so mains stays FALSE; only the battery's state,
// presence and clip differ from kUnpluggedCritical.
const DialogState kBatteryGone{FALSE, kBatteryStateOffMains, FALSE, kMainsStill, {IDR_AVI_NOBATTERY, 0, true}};

// The numbers UPower gives its display device.
constexpr uint kTypeBattery = 2;
constexpr uint kStateCharging = 1;
constexpr uint kStateDischarging = 2;
constexpr uint kWarningNone = 1;
constexpr uint kWarningLow = 3;

}  // namespace

class tst_SettingsDialogPowerBroadcast final : public QObject {
    Q_OBJECT

private slots:
    void followsThePowerWhileOpen_data();
    void followsThePowerWhileOpen();
    void hearsItUnderTheAboutBox();
    void followsUPowerOverTheBus();
};

// Both rows expect the same two states, so the dialog has to take up the new status on a suspend
// query just as on a status change.
void tst_SettingsDialogPowerBroadcast::followsThePowerWhileOpen_data()
{
    QTest::addColumn<WPARAM>("event");
    QTest::newRow("status change") << PBT_APMPOWERSTATUSCHANGE;
    QTest::newRow("suspend ahead") << PBT_APMQUERYSUSPEND;
}

void tst_SettingsDialogPowerBroadcast::followsThePowerWhileOpen()
{
    QFETCH(WPARAM, event);

    SettingsDialogRun run;
    platform::fake::FakePlatform& platform = run.harness.platform;
    platform.powerStatus.set(AC_LINE_ONLINE, BATTERY_FLAG_CHARGING);
    DialogState unplugged;
    DialogState removed;
    // The states are only captured in here and compared after the run: a failing QCOMPARE would
    // leave the lambda alone, and the test would carry on.
    run.run([&](platform::DialogWindow& window) {
        // The status has to change before the event is fired, because the dialog must show the new
        // one as soon as fire() returns.
        platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_CRITICAL);
        platform.powerEvents.fire(event);
        unplugged = stateOf(run, window);
        platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_NO_BATTERY);
        platform.powerEvents.fire(event);
        removed = stateOf(run, window);
    });

    QCOMPARE(unplugged, kUnpluggedCritical);
    QCOMPARE(removed, kBatteryGone);
    QCOMPARE(run.harness.app.m_bBatteryPresent, 0);
}

void tst_SettingsDialogPowerBroadcast::hearsItUnderTheAboutBox()
{
    SettingsDialogRun run;
    platform::fake::FakePlatform& platform = run.harness.platform;
    platform.powerStatus.set(AC_LINE_ONLINE, BATTERY_FLAG_CHARGING);
    DialogState underneath;
    // Called for each modal run. The settings dialog comes first and clicks IDC_ABOUT, which runs
    // the about box inside that click and enters this callback again; there the power changes and
    // IDOK ends the inner run.
    platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        if (session.templateId() == IDD_ABOUTBOX) {
            platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_CRITICAL);
            platform.powerEvents.fire();
            FakeUser::click(session.window(), IDOK);
            return;
        }
        FakeUser::click(session.window(), IDC_ABOUT);
        // The click has returned, so the about box is gone and the dialog shows what it took up
        // while covered.
        underneath = stateOf(run, session.window());
        session.abandon();
    };
    run.dialog.DoModal();

    // Proves that the about box really ran inside the dialog; without it the power event would
    // never have been fired.
    QCOMPARE(platform.eventLoop.modalRuns, (std::vector<UINT>{IDD_POWERSAVER_DIALOG, IDD_ABOUTBOX}));
    QCOMPARE(underneath, kUnpluggedCritical);
}

// The fake platform runs the dialog; the bus carries the news and the status.
void tst_SettingsDialogPowerBroadcast::followsUPowerOverTheBus()
{
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    UPowerMock upower(bus);
    QVERIFY2(upower.start(), qPrintable(upower.error()));
    // The dialog opens on mains with a charging battery, so both later steps are real changes.
    QVERIFY(upower.setOnBattery(false));
    QVERIFY(upower.setDisplayDevice(kTypeBattery, kStateCharging, 60.0, true, kWarningNone));

    SettingsDialogRun run;
    platform::fake::FakePlatform& platform = run.harness.platform;
    // UPower answers, so sysfs is neither read nor polled.
    const QTemporaryDir sysfs;
    QVERIFY(sysfs.isValid());
    platform::LinuxPowerStatusSource statusOverTheBus(bus.connection(), sysfs.path());
    QVERIFY(statusOverTheBus.read(*platform.powerStatus.status));
    platform::PowerBroadcaster broadcaster(bus.connection(), sysfs.path(), platform.eventLoop);

    // Hands over the mock's signals, then lets the burst end; the fake status
    // answers what the bus now says.
    const auto deliverTheBroadcast = [&] {
        // The order matters: the signals must reach the broadcaster first, the fake status must
        // then hold the new values, and only then may the clock pass kBurstMs. Advancing before
        // the read would have the dialog fetch the old status.
        QCoreApplication::processEvents();
        QVERIFY(statusOverTheBus.read(*platform.powerStatus.status));
        platform.eventLoop.advance(platform::PowerBroadcaster::kBurstMs);
    };
    DialogState unplugged;
    DialogState removed;
    run.run([&](platform::DialogWindow& window) {
        QVERIFY(upower.setOnBattery(true));
        // The warning is merely low, yet kUnpluggedCritical is expected, so the 4 % has to decide.
        QVERIFY(upower.setDisplayDevice(kTypeBattery, kStateDischarging, 4.0, true, kWarningLow));
        deliverTheBroadcast();
        unplugged = stateOf(run, window);
        QVERIFY(upower.setDisplayDevice(kTypeBattery, kStateDischarging, 0.0, false, kWarningNone));
        deliverTheBroadcast();
        removed = stateOf(run, window);
    });

    QCOMPARE(unplugged, kUnpluggedCritical);
    QCOMPARE(removed, kBatteryGone);
}

// QTEST_MAIN supplies the application object that processEvents() and the delivery of bus signals
// rely on.
QTEST_MAIN(tst_SettingsDialogPowerBroadcast)
#include "tst_settingsdialogpowerbroadcast.moc"
