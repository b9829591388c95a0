/*
 * Runs the whole program start against fakes and checks how it ends: the returned status, the
 * alerts, the modal windows shown, the settings written and the suspend requests made. A test sets
 * up the power status, the stored settings and the system's abilities, then calls run() with or
 * without the /run switch. Where windows appear, the onModal handler plays the user, clicking
 * buttons or advancing the fake clock. Without /run at the end, the settings dialog comes first;
 * after that both ways lead through the choice of power source, the check of the mode and the
 * countdown to a single request.
 */
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "app/StartupStatus.h"
#include "platform/fake/FakeUser.h"
#include "res/resource.h"
#include "settings/PowerSettings.h"
#include "tests/app/StartupHarness.h"
#include "tests/support/ProgramSettings.h"

using platform::fake::FakeUser;

namespace {

// Lies outside the 0 and 1 that the tables use for mode and niceness, so that 0 can still stand
// for a real request: to RAM, or not forced.
constexpr int kNone = -1;

// No grace period, and each source's mode and niceness different from the other's.
void useSourceSettings(StartupHarness& harness, int mainsEnable, int batteryEnable)
{
    // With 0 the countdown window is never opened, so the tests that use these settings can count
    // modal windows exactly.
    harness.setSetting("Grace Period", 0);
    harness.setSetting("Mains Enable", mainsEnable);
    harness.setSetting("Battery Enable", batteryEnable);
    // Mains gives a request to RAM with force, battery one to disk without force. The request
    // alone then shows which source's settings were used, and a mix of the two would match
    // neither.
    harness.setSetting("Mains Mode", 0);
    harness.setSetting("Mains Nice", 1);
    harness.setSetting("Battery Mode", 1);
    harness.setSetting("Battery Nice", 0);
}

// Builds the form that harness.alerts() returns: the text, a bar and the icon number.
std::string alert(UINT id, UINT icon)
{
    return StartupHarness::text(id) + "|" + std::to_string(icon);
}

// A store that is there but cannot be read, with a name that is no UTF-8.
const platform::ProfileStore::Unreadable kUnreadableStore{"/home/u/non\xff/Ostrelle/Torpora.ini", "it is a FIFO"};

std::string unreadableAlert(UINT id)
{
    // The resource string serves as the printf format and takes the location first, then the
    // reason. The finished message has to fit into 511 bytes plus the terminator.
    std::string text(512, '\0');
    const int length = std::snprintf(text.data(), text.size(), StartupHarness::text(id).c_str(),
                                     kUnreadableStore.location.c_str(), kUnreadableStore.reason.c_str());
    // snprintf returns the length without the terminator, so this cuts off the unused zero bytes.
    // A negative result, its sign of failure, becomes an empty text.
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text + "|" + std::to_string(MB_ICONEXCLAMATION);
}

}  // namespace

class tst_Startup final : public QObject {
    Q_OBJECT

private slots:
    void unattended_data();
    void unattended();
    void refusedSuspendNamesTheReason();
    void modeTheSystemCannotHaveIsRefusedFirst_data();
    void modeTheSystemCannotHaveIsRefusedFirst();
    void platformCheck_data();
    void platformCheck();
    void unreadablePowerStatusShowsNoDialog();
    void interactive_data();
    void interactive();
    void unreadableSettingsAreSaidBeforeTheDialog();
    void failedSaveAfterSuspendIsReported();
    void exceptionInTheDialogEndsTheRun();
    void countdown_data();
    void countdown();
    void negativeGracePeriodCountsFromZero();
    void userChangesTheSettingsAndSuspends();
};

// The rows fall into three groups: a source that applies and gets its request, a source that is
// disabled or absent, and a store that cannot be read. Only the first group expects a request.
void tst_Startup::unattended_data()
{
    // clang-format off
    QTest::addColumn<BYTE>("acLine");
    QTest::addColumn<BYTE>("batteryFlag");
    QTest::addColumn<int>("mainsEnable");
    QTest::addColumn<int>("batteryEnable");
    QTest::addColumn<bool>("unreadable");  // the store is there but cannot be read
    QTest::addColumn<int>("expectedStatus");
    QTest::addColumn<QString>("expectedAlert");
    QTest::addColumn<int>("expectedMode");  // kNone: no request
    QTest::addColumn<int>("expectedNice");

    QTest::newRow("mains") << AC_LINE_ONLINE << BYTE{0} << 1 << 1 << false << kStartupFinished << "" << 0 << 1;
    QTest::newRow("mains, battery charging") << AC_LINE_ONLINE << BATTERY_FLAG_CHARGING << 1 << 0 << false << kStartupFinished << "" << 0 << 1;
    // On mains a disabled source ends the run quietly with the finished status. The enabled
    // battery does not step in, unlike in the interactive run.
    QTest::newRow("mains disabled: nothing shown") << AC_LINE_ONLINE << BYTE{0} << 0 << 1 << false << kStartupFinished << "" << kNone << kNone;
    QTest::newRow("battery") << AC_LINE_OFFLINE << BATTERY_FLAG_HIGH << 1 << 1 << false << kStartupFinished << "" << 1 << 0;
    QTest::newRow("battery, mains disabled") << AC_LINE_OFFLINE << BATTERY_FLAG_LOW << 0 << 1 << false << kStartupFinished << "" << 1 << 0;
    QTest::newRow("unknown line counts as battery") << AC_LINE_UNKNOWN << BATTERY_FLAG_HIGH << 1 << 1 << false << kStartupFinished << "" << 1 << 0;
    // Off mains the same situation is told to the user and has a status of its own.
    QTest::newRow("battery disabled") << AC_LINE_OFFLINE << BATTERY_FLAG_HIGH << 1 << 0 << false << kStartupBatteryDisabled
                                      << QString::fromStdString(alert(IDS_BATTERY_DISABLED, MB_ICONEXCLAMATION))
                                      << kNone << kNone;
    QTest::newRow("no battery off mains") << AC_LINE_OFFLINE << BATTERY_FLAG_NO_BATTERY << 1 << 1 << false << kStartupNoPowerSource
                                          << QString::fromStdString(alert(IDS_NO_POWER_SOURCE, MB_ICONEXCLAMATION))
                                          << kNone << kNone;
    // The byte FF in the path is not valid UTF-8 and turns into a replacement character in a
    // QString. unattended() converts the actual alert the same way, so the two sides still match.
    const QString unreadable = QString::fromStdString(unreadableAlert(IDS_SETTINGS_UNREADABLE));
    QTest::newRow("unreadable, on mains") << AC_LINE_ONLINE << BYTE{0} << 1 << 1 << true << kStartupSettingsUnreadable
                                          << unreadable << kNone << kNone;
    // Both sources are stored as disabled, which would end the run quietly if the store could be
    // read. The unreadable store has to win, because those values are not known to the program.
    QTest::newRow("unreadable, on mains, stored as disabled") << AC_LINE_ONLINE << BYTE{0} << 0 << 0 << true
                                                              << kStartupSettingsUnreadable << unreadable << kNone << kNone;
    QTest::newRow("unreadable, on battery") << AC_LINE_OFFLINE << BATTERY_FLAG_HIGH << 1 << 1 << true
                                            << kStartupSettingsUnreadable << unreadable << kNone << kNone;
    // With a readable store this power status gives kStartupNoPowerSource, as in the row further
    // up. Here the unreadable store is reported instead, and it is the only alert.
    QTest::newRow("unreadable, off mains without a battery") << AC_LINE_OFFLINE << BATTERY_FLAG_NO_BATTERY << 1 << 1
                                                             << true << kStartupSettingsUnreadable << unreadable
                                                             << kNone << kNone;
    // clang-format on
}

void tst_Startup::unattended()
{
    QFETCH(BYTE, acLine);
    QFETCH(BYTE, batteryFlag);
    QFETCH(int, mainsEnable);
    QFETCH(int, batteryEnable);
    QFETCH(bool, unreadable);
    QFETCH(int, expectedStatus);
    QFETCH(QString, expectedAlert);
    QFETCH(int, expectedMode);
    QFETCH(int, expectedNice);

    StartupHarness harness;
    harness.platform.powerStatus.set(acLine, batteryFlag);
    useSourceSettings(harness, mainsEnable, batteryEnable);
    // The settings stored just above remain in the fake, so the run would find a usable source if
    // it read them in spite of this.
    if (unreadable)
        harness.platform.profile.unreadableStore = kUnreadableStore;

    QCOMPARE(harness.run({"/run"}), expectedStatus);

    const auto alerts = harness.alerts();
    QCOMPARE(alerts.size(), expectedAlert.isEmpty() ? 0u : 1u);
    if (!expectedAlert.isEmpty())
        QCOMPARE(QString::fromStdString(alerts.front()), expectedAlert);
    const auto& requests = harness.platform.powerState.requests;
    // An unexpected request would really put a machine to sleep, so the count is checked in the
    // rows without a request too.
    QCOMPARE(requests.size(), expectedMode == kNone ? 0u : 1u);
    if (expectedMode != kNone) {
        QCOMPARE(requests.front().toDisk, expectedMode != 0);
        QCOMPARE(requests.front().force, expectedNice != 0);
    }
    // An unattended run shows no dialog, and with a grace period of 0 no countdown either. It also
    // leaves the store as it was.
    QVERIFY(harness.platform.eventLoop.modalRuns.empty());
    QVERIFY(harness.platform.profile.writtenEntries.empty());
}

void tst_Startup::refusedSuspendNamesTheReason()
{
    StartupHarness harness;
    harness.setSetting("Grace Period", 0);
    // The fake still records the request but turns it down. This differs from the check of the
    // mode, which stops the run before a request is made.
    harness.platform.powerState.accept = false;
    harness.platform.powerState.reason = "A program is blocking sleep: burning a disc";

    QCOMPARE(harness.run({"-RUN"}), kStartupSuspendFailed);

    QCOMPARE(harness.platform.powerState.requests.size(), 1u);
    const auto alerts = harness.alerts();
    QCOMPARE(alerts.size(), 1u);
    // Only the reason and the icon are compared, so the wording around the reason may change
    // without breaking the test.
    QVERIFY(alerts.front().find("A program is blocking sleep: burning a disc") != std::string::npos);
    QVERIFY(alerts.front().ends_with("|" + std::to_string(MB_ICONEXCLAMATION)));
}

void tst_Startup::modeTheSystemCannotHaveIsRefusedFirst_data()
{
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<bool>("onBattery");
    QTest::addColumn<int>("mode");  // of the source the machine runs on; the other source's is the other mode
    QTest::addColumn<bool>("suspendAllowed");
    QTest::addColumn<bool>("hibernateAllowed");
    QTest::addColumn<bool>("refused");

    QTest::newRow("unattended, no hibernation") << true << false << 1 << true << false << true;
    QTest::newRow("unattended, no suspend to RAM") << true << false << 0 << false << true << true;
    // Hibernation is missing, but the chosen mode is 0, suspend to RAM. A mode that is not asked
    // for must not stop the run.
    QTest::newRow("unattended, the other mode missing") << true << false << 0 << true << false << false;
    QTest::newRow("interactive, no hibernation") << false << false << 1 << true << false << true;
    QTest::newRow("interactive, both there") << false << false << 1 << true << true << false;
    // On battery the battery's mode counts, not the mains mode.
    QTest::newRow("on battery, no hibernation, mains mode disk") << true << true << 0 << true << false << false;
    // The same machine as in the row above with the two modes swapped, so now the refusal is
    // expected.
    QTest::newRow("on battery, no hibernation, battery mode disk") << true << true << 1 << true << false << true;
}

void tst_Startup::modeTheSystemCannotHaveIsRefusedFirst()
{
    QFETCH(bool, unattended);
    QFETCH(bool, onBattery);
    QFETCH(int, mode);
    QFETCH(bool, suspendAllowed);
    QFETCH(bool, hibernateAllowed);
    QFETCH(bool, refused);

    StartupHarness harness;
    // A grace period above 0 makes the countdown appear when the mode is accepted. Its absence
    // then proves that the refusal came before it.
    harness.setSetting("Grace Period", 5);
    harness.setSetting("Battery Enable", 1);
    harness.setSetting(onBattery ? "Battery Mode" : "Mains Mode", mode);
    // 1 - mode turns 0 into 1 and 1 into 0. If the program looked at the wrong source, it would
    // check the opposite mode and the comparison with power.checks would fail.
    harness.setSetting(onBattery ? "Mains Mode" : "Battery Mode", 1 - mode);
    if (onBattery)
        harness.platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_HIGH);
    auto& power = harness.platform.powerState;
    power.suspendAllowed = suspendAllowed;
    power.hibernateAllowed = hibernateAllowed;
    power.reason = "no swap space large enough";
    // Serves both windows: the dialog is confirmed at once, and the countdown is moved on by a
    // second at each call until it runs out.
    harness.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        if (session.templateId() == IDD_POWERSAVER_DIALOG)
            FakeUser::click(session.window(), IDOK);
        else
            harness.platform.eventLoop.advance(1000);
    };

    QCOMPARE(harness.run(unattended ? std::vector<std::string>{"/run"} : std::vector<std::string>{}),
             refused ? kStartupSuspendFailed : kStartupFinished);

    // The list holds one entry per check, true for suspend to disk. One entry means that the
    // system is asked once, and only about the mode in use.
    QCOMPARE(power.checks, std::vector<bool>{mode != 0});
    const auto& modals = harness.platform.eventLoop.modalRuns;
    QCOMPARE(std::count(modals.begin(), modals.end(), static_cast<UINT>(IDD_COUNTDOWN)), refused ? 0 : 1);
    // After a refusal no request may follow, so the system is never asked for a mode it has just
    // been found to lack.
    QCOMPARE(power.requests.size(), refused ? 0u : 1u);
    const auto alerts = harness.alerts();
    QCOMPARE(alerts.size(), refused ? 1u : 0u);
    if (refused)
        QVERIFY2(alerts.front().find("no swap space large enough") != std::string::npos, alerts.front().c_str());
}

void tst_Startup::platformCheck_data()
{
    QTest::addColumn<bool>("versionAvailable");
    QTest::addColumn<int>("platformId");
    QTest::addColumn<int>("expectedString");

    // The platform number is 2 here, unlike the rejected 0 of the next row, so only the missing
    // version information can cause the alert.
    QTest::newRow("no version information") << false << 2 << IDS_NO_VERSION;
    QTest::newRow("not a Win32 platform") << true << 0 << IDS_NOT_WIN32;
}

void tst_Startup::platformCheck()
{
    QFETCH(bool, versionAvailable);
    QFETCH(int, platformId);
    QFETCH(int, expectedString);

    StartupHarness harness;
    harness.platform.system.available = versionAvailable;
    harness.platform.system.platformId = static_cast<DWORD>(platformId);

    QCOMPARE(harness.run({"/run"}), kStartupUnsupported);
    QCOMPARE(harness.alerts(), std::vector<std::string>{alert(static_cast<UINT>(expectedString), MB_ICONSTOP)});
    // Nothing else was touched: no settings read, no status read.
    QCOMPARE(harness.platform.powerStatus.reads, 0);
    // The profile gets its application name when the settings are set up, as tst_settingsstore.cpp
    // shows. An empty name means that the run ended before that.
    QVERIFY(harness.platform.profile.application.empty());
}

void tst_Startup::unreadablePowerStatusShowsNoDialog()
{
    StartupHarness harness;
    harness.platform.powerStatus.status.reset();

    // Run without /run, so the dialog would be next. The failed reading ends the run before it
    // opens.
    QCOMPARE(harness.run(), kStartupNoPowerStatus);
    QCOMPARE(harness.alerts(), std::vector<std::string>{alert(IDS_NO_APM, MB_ICONSTOP)});
    QVERIFY(harness.platform.eventLoop.modalRuns.empty());
}

void tst_Startup::interactive_data()
{
    // clang-format off
    QTest::addColumn<BYTE>("acLine");
    QTest::addColumn<BYTE>("batteryFlag");
    QTest::addColumn<int>("mainsEnable");
    QTest::addColumn<int>("batteryEnable");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("expectedStatus");
    QTest::addColumn<bool>("expectNoSourceAlert");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<int>("expectedNice");

    QTest::newRow("quit") << AC_LINE_ONLINE << BYTE{0} << 1 << 1 << IDCANCEL << kStartupFinished << false << kNone << kNone;
    QTest::newRow("suspend on mains") << AC_LINE_ONLINE << BYTE{0} << 1 << 1 << IDOK << kStartupFinished << false << 0 << 1;
    // On mains with mains disabled, the interactive run falls back to the battery's settings if a
    // battery is there: to disk, not forced.
    QTest::newRow("mains disabled, battery enabled") << AC_LINE_ONLINE << BATTERY_FLAG_HIGH << 0 << 1 << IDOK << kStartupFinished << false << 1 << 0;
    // The same fallback fails without a battery. The user has pressed "Suspend" by then, so the
    // settings are stored even though no request follows.
    QTest::newRow("nothing applies") << AC_LINE_ONLINE << BATTERY_FLAG_NO_BATTERY << 0 << 1 << IDOK << kStartupNoPowerSource << true << kNone << kNone;
    // clang-format on
}

void tst_Startup::interactive()
{
    QFETCH(BYTE, acLine);
    QFETCH(BYTE, batteryFlag);
    QFETCH(int, mainsEnable);
    QFETCH(int, batteryEnable);
    QFETCH(int, button);
    QFETCH(int, expectedStatus);
    QFETCH(bool, expectNoSourceAlert);
    QFETCH(int, expectedMode);
    QFETCH(int, expectedNice);

    StartupHarness harness;
    harness.platform.powerStatus.set(acLine, batteryFlag);
    useSourceSettings(harness, mainsEnable, batteryEnable);
    // Checks in this handler leave only the handler when they fail, not the test function. The
    // test goes on after run() returns, but it is already marked as failed.
    harness.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        QCOMPARE(session.templateId(), static_cast<UINT>(IDD_POWERSAVER_DIALOG));
        FakeUser::click(session.window(), button);
    };

    // /run counts only as the last argument. With "now" after it the run is interactive, so this
    // also checks that the switch is not picked up from the middle.
    QCOMPARE(harness.run({"/run", "now"}), expectedStatus);

    QCOMPARE(harness.platform.eventLoop.modalRuns, std::vector<UINT>{IDD_POWERSAVER_DIALOG});
    // The window pointer must not outlive the dialog, which is gone once the run has ended.
    QVERIFY(!harness.app.m_pMainWnd);
    // "Suspend" stores all nine settings; "Quit" stores nothing.
    QCOMPARE(harness.platform.profile.writtenEntries.size(), button == IDOK ? 9u : 0u);
    QCOMPARE(harness.alerts().size(), expectNoSourceAlert ? 1u : 0u);
    if (expectNoSourceAlert)
        QCOMPARE(harness.alerts().front(), alert(IDS_NO_POWER_SOURCE, MB_ICONEXCLAMATION));
    const auto& requests = harness.platform.powerState.requests;
    QCOMPARE(requests.size(), expectedMode == kNone ? 0u : 1u);
    if (expectedMode != kNone) {
        QCOMPARE(requests.front().toDisk, expectedMode != 0);
        QCOMPARE(requests.front().force, expectedNice != 0);
    }
}

// The dialog shows the defaults then: the user learns first that they are not
// the stored settings, and of which file.
void tst_Startup::unreadableSettingsAreSaidBeforeTheDialog()
{
    StartupHarness harness;
    // The stored 30 must not appear in the dialog. The test tells the two apart only while the
    // default grace period is not 30.
    harness.setSetting("Grace Period", 30);
    harness.platform.profile.unreadableStore = kUnreadableStore;
    std::vector<std::string> alertsBeforeTheDialog;
    std::string shownGracePeriod;
    harness.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        // The alerts are copied while the dialog is open, because after the run their order
        // relative to the dialog could no longer be seen.
        alertsBeforeTheDialog = harness.alerts();
        shownGracePeriod = FakeUser::text(session.window(), IDC_GRACE_PERIOD);
        FakeUser::click(session.window(), IDCANCEL);
    };

    QCOMPARE(harness.run(), kStartupFinished);

    // Compared as bytes, not as a QString, so the byte FF in the path has to reach the alert
    // unchanged.
    QCOMPARE(alertsBeforeTheDialog, std::vector<std::string>{unreadableAlert(IDS_SETTINGS_UNREADABLE_SHOWN)});
    QCOMPARE(shownGracePeriod, std::to_string(kDefaultGracePeriod));
    QCOMPARE(harness.alerts().size(), 1u);
    QVERIFY(harness.platform.profile.writtenEntries.empty());
}

void tst_Startup::failedSaveAfterSuspendIsReported()
{
    StartupHarness harness;
    harness.setSetting("Grace Period", 0);
    // The third write fails, so the save stops partway.
    harness.platform.profile.failAtWrite = 3;
    harness.platform.eventLoop.onModal = [](platform::ModalSession& session) {
        FakeUser::click(session.window(), IDOK);
    };

    // A failed save does not change the status: the run still counts as finished, since the
    // suspend itself went through.
    QCOMPARE(harness.run(), kStartupFinished);

    QCOMPARE(harness.alerts(), std::vector<std::string>{alert(IDS_SAVE_FAILED, MB_ICONSTOP)});
    // The run goes on with the values the user confirmed.
    QCOMPARE(harness.platform.powerState.requests.size(), 1u);
}

// An exception thrown while the dialog is open must not escape from run(). It ends the run with
// kStartupVetoed, with nothing stored, no request made and the window pointer cleared.
void tst_Startup::exceptionInTheDialogEndsTheRun()
{
    StartupHarness harness;
    harness.platform.eventLoop.onModal = [](platform::ModalSession&) { throw std::runtime_error("handler failed"); };

    QCOMPARE(harness.run(), kStartupVetoed);
    QVERIFY(harness.platform.powerState.requests.empty());
    QVERIFY(harness.platform.profile.writtenEntries.empty());
    QVERIFY(!harness.app.m_pMainWnd);
}

void tst_Startup::countdown_data()
{
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<bool>("onMains");
    QTest::addColumn<bool>("cancel");

    // Two choices for each of three conditions give eight rows, with names such as "unattended,
    // mains, run out".
    for (bool unattended : {true, false})
        for (bool onMains : {true, false})
            for (bool cancel : {false, true})
                QTest::addRow("%s, %s, %s", unattended ? "unattended" : "interactive", onMains ? "mains" : "battery",
                              cancel ? "cancelled" : "run out")
                    << unattended << onMains << cancel;
}

void tst_Startup::countdown()
{
    QFETCH(bool, unattended);
    QFETCH(bool, onMains);
    QFETCH(bool, cancel);

    StartupHarness harness;
    harness.platform.powerStatus.set(onMains ? AC_LINE_ONLINE : AC_LINE_OFFLINE, BATTERY_FLAG_HIGH);
    harness.setSetting("Grace Period", 3);
    harness.setSetting("Mains Mode", 0);
    harness.setSetting("Battery Mode", 1);
    int ticks = 0;
    // The handler is called again and again while a window stays open, so ticks counts the steps
    // of one countdown and not the windows.
    harness.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        if (session.templateId() == IDD_POWERSAVER_DIALOG) {
            FakeUser::click(session.window(), IDOK);
            return;
        }
        QCOMPARE(session.templateId(), static_cast<UINT>(IDD_COUNTDOWN));
        // Two ticks have passed by the third call, so the cancel comes while the countdown of 3 is
        // still running.
        if (cancel && ticks == 2) {
            FakeUser::click(session.window(), IDCANCEL);
            return;
        }
        ++ticks;
        harness.platform.eventLoop.advance(1000);
    };

    QCOMPARE(harness.run(unattended ? std::vector<std::string>{"/run"} : std::vector<std::string>{}), kStartupFinished);

    QCOMPARE(harness.platform.eventLoop.modalRuns.back(), static_cast<UINT>(IDD_COUNTDOWN));
    // A grace period of 3 takes four steps, at 3, 2, 1 and 0, because the request is made only
    // after 0 has been shown for its step. The cancelled run stops after two.
    QCOMPARE(ticks, cancel ? 2 : 4);
    const auto& requests = harness.platform.powerState.requests;
    QCOMPARE(requests.size(), cancel ? 0u : 1u);
    // Mains is stored with mode 0 and battery with mode 1, so only the battery run goes to disk.
    if (!cancel)
        QCOMPARE(requests.front().toDisk, !onMains);
}

// A grace period below 0 is not an error and does not skip the countdown. The window opens at 0
// and runs out after a single step, and then the request follows.
void tst_Startup::negativeGracePeriodCountsFromZero()
{
    StartupHarness harness;
    harness.setSetting("Grace Period", -1);
    int ticks = 0;
    std::string shown;
    harness.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        shown = FakeUser::text(session.window(), IDC_SECONDS);
        ++ticks;
        harness.platform.eventLoop.advance(1000);
    };

    QCOMPARE(harness.run({"/run"}), kStartupFinished);
    QCOMPARE(shown, std::string("0"));
    QCOMPARE(ticks, 1);
    QCOMPARE(harness.platform.powerState.requests.size(), 1u);
    // Only the countdown raises the value to 0. The setting itself keeps what was stored.
    QCOMPARE(harness.app.m_nGracePeriod, -1);
}

// Follows one user from an empty store through the dialog and the countdown to the request. The
// machine runs on battery, so the battery settings changed in the dialog are the ones that must
// take effect at once.
void tst_Startup::userChangesTheSettingsAndSuspends()
{
    StartupHarness harness;
    harness.platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_LOW);
    std::vector<UINT> steps;
    harness.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        steps.push_back(session.templateId());
        platform::DialogWindow& window = session.window();
        if (session.templateId() == IDD_POWERSAVER_DIALOG) {
            FakeUser::click(window, IDC_BATTERY_RAM);
            FakeUser::click(window, IDC_BATTERY_FORCE);
            FakeUser::type(window, IDC_GRACE_PERIOD, "2");
            FakeUser::click(window, IDC_DOS_BOX);  // ticked: the probe runs
            // Two clicks tick and untick the box, so this setting has to be stored with its
            // default again.
            FakeUser::click(window, IDC_NET_ACTIVITY);
            FakeUser::click(window, IDC_NET_ACTIVITY);
            FakeUser::click(window, IDOK);
        } else {
            // Only the countdown is left here. Each call takes it one step further.
            harness.platform.eventLoop.advance(1000);
        }
    };

    QCOMPARE(harness.run(), kStartupFinished);

    QCOMPARE(harness.platform.profile.writtenEntries.size(), 9u);
    // The save writes all nine settings, including those the user left alone, so the store is
    // compared with the defaults plus the four changes.
    SettingValues expected = kDefaultSettings;
    expected.gracePeriod = 2;
    expected.batteryMode = 0;
    expected.batteryNice = 1;
    // The sense is reversed: a ticked box is stored as 0.
    expected.dosBox = 0;
    QCOMPARE(storedSettings(harness.platform.profile), expected);
    QCOMPARE(steps.front(), static_cast<UINT>(IDD_POWERSAVER_DIALOG));
    // steps gains an entry at each call of the handler, not once per window. The typed 2 gives
    // three calls for the countdown, at 2, 1 and 0.
    QCOMPARE(std::count(steps.begin(), steps.end(), static_cast<UINT>(IDD_COUNTDOWN)), 3);
    const auto& requests = harness.platform.powerState.requests;
    QCOMPARE(requests.size(), 1u);
    // The request carries battery mode 0 and niceness 1 as chosen in the dialog, so the new values
    // are used in the same run and not only after the next start.
    QVERIFY(!requests.front().toDisk);
    QVERIFY(requests.front().force);
}

// The test class is defined in this .cpp file, so the moc output has to be included after it for
// the slots to be found and linked.
QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
