/*
 * Tests the monitor that watches for activity before the power request. StartActivityMonitor opens
 * the statistics and sets a timer, ActivityTimerProc queries the values on a tick and raises
 * g_bActivitySeen, and StopActivityMonitor closes and kills what the start made. Some tests call
 * these directly, others run the whole program through the harness and let the fake event loop
 * advance while a dialog is open. The switches and the result are globals that the harness resets
 * when it is built, so each test builds its own and sets the globals after that.
 */
#include <QTest>

#include "app/StartupStatus.h"
#include "platform/fake/FakeUser.h"
#include "res/resource.h"
#include "tests/app/StartupHarness.h"

using platform::fake::FakeUser;

namespace {

const std::string kVMs = "KERNEL\\VMs";
const std::string kThroughput = "MSNServer\\Throughput";
const std::string kBytes = "MSNServer\\Bytes";
const std::string kWrites = "MSNServer\\Writes";

// How a value stands in the statistics for one case.
void setValue(platform::fake::FakeStatistics& statistics, const std::string& name, const QString& how)
{
    // Any other word, "absent" in the tables, falls through and leaves the value unset. The wide
    // value starts with a 1, so a reader that took just its first four bytes would see activity.
    if (how == "zero")
        statistics.setValue(name, 0);
    else if (how == "non-zero")
        statistics.setValue(name, 3);
    else if (how == "wide")
        statistics.values[name] = {1, 0, 0, 0, 0, 0, 0, 0};  // larger than the 4 bytes offered
}

// Puts the names into one string that a table column can hold. Their order is kept, so the
// comparison covers the order of the queries too.
QString joined(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names)
        list << QString::fromStdString(name);
    return list.join(' ');
}

}  // namespace

class tst_ActivityMonitor final : public QObject {
    Q_OBJECT

private slots:
    void tick_data();
    void tick();
    void networkValuesAreAllQueriedOnEveryTick();
    void missingKeyLeavesTheMonitorOff();
    void timerThatCannotBeMadeIsReported();
    void stopIsHarmlessWhenNothingRuns();
    void activitySeenInTheDialogVetoesAfterTheCountdown_data();
    void activitySeenInTheDialogVetoesAfterTheCountdown();
    void unattendedWithoutGracePeriodNeverProbes();
    void probesRunDuringTheUnattendedCountdown();
};

void tst_ActivityMonitor::tick_data()
{
    // clang-format off
    QTest::addColumn<int>("dosBox");
    QTest::addColumn<int>("netActivity");
    QTest::addColumn<QString>("vms");
    QTest::addColumn<QString>("network");  // how the three network values stand
    QTest::addColumn<QString>("queried");
    QTest::addColumn<int>("seen");

    const QString all = "KERNEL\\VMs MSNServer\\Throughput MSNServer\\Bytes MSNServer\\Writes";
    const QString network = "MSNServer\\Throughput MSNServer\\Bytes MSNServer\\Writes";
    // A switch is on at 0, while 1 and 2 both leave it off. Nothing is queried then, although the
    // values are there and busy.
    QTest::newRow("defaults: both off") << 1 << 1 << "non-zero" << "non-zero" << "" << 0;
    QTest::newRow("switches at 2 are off too") << 2 << 2 << "non-zero" << "non-zero" << "" << 0;
    // In this row and the next the group that is switched off stands the opposite way, so a result
    // taken from the wrong group would show.
    QTest::newRow("dos box on, zero") << 0 << 1 << "zero" << "non-zero" << "KERNEL\\VMs" << 0;
    QTest::newRow("dos box on, open") << 0 << 1 << "non-zero" << "zero" << "KERNEL\\VMs" << 1;
    // A value that is absent or too wide is queried but counts as quiet, not as activity.
    QTest::newRow("dos box on, absent") << 0 << 2 << "absent" << "non-zero" << "KERNEL\\VMs" << 0;
    QTest::newRow("dos box on, too wide") << 0 << 1 << "wide" << "zero" << "KERNEL\\VMs" << 0;
    QTest::newRow("network on, quiet") << 1 << 0 << "non-zero" << "zero" << network << 0;
    QTest::newRow("network on, busy") << 2 << 0 << "zero" << "non-zero" << network << 1;
    QTest::newRow("network on, absent") << 1 << 0 << "non-zero" << "absent" << network << 0;
    QTest::newRow("network on, too wide") << 1 << 0 << "zero" << "wide" << network << 0;
    QTest::newRow("both on, quiet") << 0 << 0 << "zero" << "zero" << all << 0;
    // One busy group is enough, and the network values are still queried after the DOS box has
    // been found open.
    QTest::newRow("both on, dos box open") << 0 << 0 << "non-zero" << "zero" << all << 1;
    // clang-format on
}

void tst_ActivityMonitor::tick()
{
    QFETCH(int, dosBox);
    QFETCH(int, netActivity);
    QFETCH(QString, vms);
    QFETCH(QString, network);
    QFETCH(QString, queried);
    QFETCH(int, seen);

    StartupHarness harness;
    auto& statistics = harness.platform.statistics;
    setValue(statistics, kVMs, vms);
    for (const std::string& name : {kThroughput, kBytes, kWrites})
        setValue(statistics, name, network);
    // Has to follow the building of the harness, which sets both switches to 0, that is, on.
    g_nDosBox = dosBox;
    g_nNetActivity = netActivity;
    // The direct calls go round InitInstance, so the flag that no timer runs is set by hand.
    harness.app.m_bTimerStopped = 1;
    harness.app.StartActivityMonitor();
    QVERIFY(g_hPerfStatKey);

    // Calls the timer procedure itself for exactly one tick, so the list of queries holds no more
    // than that tick made.
    ActivityTimerProc(nullptr, WM_TIMER, harness.app.m_nTimerId, 0);

    QCOMPARE(joined(statistics.queried), queried);
    QCOMPARE(g_bActivitySeen, seen);
    harness.app.StopActivityMonitor();
}

void tst_ActivityMonitor::networkValuesAreAllQueriedOnEveryTick()
{
    StartupHarness harness;
    auto& statistics = harness.platform.statistics;
    statistics.setValue(kThroughput, 1);
    g_nDosBox = 1;
    g_nNetActivity = 0;
    harness.app.m_bTimerStopped = 1;
    harness.app.StartActivityMonitor();

    ActivityTimerProc(nullptr, WM_TIMER, 0, 0);
    ActivityTimerProc(nullptr, WM_TIMER, 0, 0);

    // Throughput is busy from the first query, yet the other two follow, and the second tick asks
    // for all three again although activity has been seen. Finding activity does not cut the
    // probing short.
    QCOMPARE(statistics.queried,
             (std::vector<std::string>{kThroughput, kBytes, kWrites, kThroughput, kBytes, kWrites}));
    QCOMPARE(g_bActivitySeen, 1);
    harness.app.StopActivityMonitor();
}

void tst_ActivityMonitor::missingKeyLeavesTheMonitorOff()
{
    StartupHarness harness;
    harness.platform.statistics.available = false;
    harness.app.m_bTimerStopped = 1;

    harness.app.StartActivityMonitor();

    // Without the statistics the monitor stays off quietly: no timer is made, the flag still says
    // stopped and no alert appears. A timer that fails, in the next test, is reported.
    QVERIFY(!g_hPerfStatKey);
    QCOMPARE(harness.app.m_bTimerStopped, 1);
    QCOMPARE(harness.platform.eventLoop.timerCount(), size_t(0));
    QVERIFY(harness.platform.alerts.events.empty());
}

void tst_ActivityMonitor::timerThatCannotBeMadeIsReported()
{
    StartupHarness harness;
    harness.platform.eventLoop.failThreadTimers = true;
    harness.setSetting("Grace Period", 0);

    QCOMPARE(harness.run({"/run"}), kStartupFinished);

    // The statistics were opened before the timer failed, so they have to be closed again on this
    // path.
    QVERIFY(!harness.platform.statistics.isOpen);
    QCOMPARE(harness.app.m_nTimerId, 0u);
    QCOMPARE(harness.alerts(),
             std::vector<std::string>{StartupHarness::text(IDS_NO_MONITOR) + "|" + std::to_string(MB_ICONEXCLAMATION)});
    // The missing monitor does not hold the program back: the user is told once, and the power
    // request is still made.
    QCOMPARE(harness.platform.powerState.requests.size(), 1u);
}

void tst_ActivityMonitor::stopIsHarmlessWhenNothingRuns()
{
    StartupHarness harness;
    harness.app.m_bTimerStopped = 1;
    // Nothing has been started yet, so this call must find nothing to close or kill.
    harness.app.StopActivityMonitor();

    harness.app.StartActivityMonitor();
    QVERIFY(harness.platform.statistics.isOpen);
    QCOMPARE(harness.platform.eventLoop.timerCount(), size_t(1));
    harness.app.StopActivityMonitor();
    harness.app.StopActivityMonitor();

    QVERIFY(!harness.platform.statistics.isOpen);
    QCOMPARE(harness.platform.eventLoop.timerCount(), size_t(0));
    // The second stop must not kill the timer again, so one kill is recorded for two calls.
    QCOMPARE(harness.platform.eventLoop.killedTimers.size(), 1u);
    QCOMPARE(harness.app.m_bTimerStopped, 1);
}

void tst_ActivityMonitor::activitySeenInTheDialogVetoesAfterTheCountdown_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("expectedStatus");

    QTest::newRow("countdown runs out") << false << 5;
    QTest::newRow("countdown cancelled") << true << 0;
}

void tst_ActivityMonitor::activitySeenInTheDialogVetoesAfterTheCountdown()
{
    QFETCH(bool, cancel);
    QFETCH(int, expectedStatus);

    StartupHarness harness;
    harness.setSetting("Grace Period", 2);
    harness.setSetting("DOS Box", 0);
    auto& statistics = harness.platform.statistics;
    statistics.setValue(kVMs, 1);
    bool countdownShown = false;
    // Called for each dialog in turn: first the program's own, which is told apart by its
    // template, then the countdown.
    harness.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        if (session.templateId() == IDD_POWERSAVER_DIALOG) {
            harness.platform.eventLoop.advance(30);  // a few probes while the dialog is open
            // Ticks during the countdown find the value at zero, so the veto can come only from
            // the flag raised earlier, which a quiet tick must not clear.
            statistics.setValue(kVMs, 0);            // the DOS box has gone again by the end
            FakeUser::click(session.window(), IDOK);
            return;
        }
        countdownShown = true;
        if (cancel)
            FakeUser::click(session.window(), IDCANCEL);
        else
            harness.platform.eventLoop.advance(1000);
    };

    QCOMPARE(harness.run(), expectedStatus);

    QVERIFY(countdownShown);
    QCOMPARE(g_bActivitySeen, 1);
    // The settings are written although the run ends without a power request.
    QCOMPARE(harness.platform.profile.writtenEntries.size(), 9u);
    QVERIFY(harness.platform.powerState.requests.empty());
    QVERIFY(harness.alerts().empty());
    QVERIFY(!g_hPerfStatKey);
}

void tst_ActivityMonitor::unattendedWithoutGracePeriodNeverProbes()
{
    StartupHarness harness;
    harness.setSetting("Grace Period", 0);
    harness.setSetting("DOS Box", 0);
    harness.setSetting("Net Activity", 0);
    harness.platform.statistics.setValue(kVMs, 1);

    QCOMPARE(harness.run({"/run"}), kStartupFinished);

    // Without a countdown no dialog opens and the event loop never advances, so no tick comes. The
    // busy DOS box goes unnoticed and the request is made.
    QVERIFY(harness.platform.statistics.queried.empty());
    QCOMPARE(harness.platform.powerState.requests.size(), 1u);
}

void tst_ActivityMonitor::probesRunDuringTheUnattendedCountdown()
{
    StartupHarness harness;
    harness.setSetting("Grace Period", 1);
    harness.setSetting("Net Activity", 0);
    // One busy network value is enough; the other two are unset and count as quiet.
    harness.platform.statistics.setValue(kWrites, 9);
    // With "/run" the program's own dialog is left out, so the countdown needs no telling apart
    // here.
    harness.platform.eventLoop.onModal = [&](platform::ModalSession&) { harness.platform.eventLoop.advance(1000); };

    // Activity seen during the countdown ends the run with the veto status, without a power
    // request and without an alert.
    QCOMPARE(harness.run({"/run"}), kStartupVetoed);
    QVERIFY(harness.platform.powerState.requests.empty());
    QVERIFY(harness.alerts().empty());
}

QTEST_MAIN(tst_ActivityMonitor)
#include "tst_activitymonitor.moc"
