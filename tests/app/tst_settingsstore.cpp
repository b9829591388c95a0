/*
 * Checks how the nine settings pass between the store, the running app and the settings dialog,
 * with a fake profile as the store. The loading tests fill the fake first and then start the app;
 * the saving tests fill a dialog and save from it. They compare live values, stored values, the
 * order of the writes and the alerts.
 */
#include <QTest>

#include "app/StartupStatus.h"
#include "platform/fake/FakeUser.h"
#include "res/resource.h"
#include "tests/app/StartupHarness.h"
#include "tests/support/ProgramSettings.h"
#include "ui/PowerSaverDlg.h"

namespace {

// The save must keep this order: failedWrite() uses a position in it to tell which entries were
// already replaced when a write fails.
const std::vector<std::string> kWriteOrder = {"Grace Period", "Battery Enable", "Battery Mode",
                                              "Battery Nice", "Mains Enable",   "DOS Box",
                                              "Net Activity", "Mains Mode",     "Mains Nice"};

}  // namespace

class tst_SettingsStore final : public QObject {
    Q_OBJECT

private slots:
    void emptyStoreGivesDefaultsAndWritesNothing();
    void storedValuesAreLoadedUnchanged();
    void unparseableValuesGiveDefaults();
    void saveWritesInOrderAndGoesLive();
    void failedWrite_data();
    void failedWrite();
    void storedOutOfRangeModeIsPassedOn();
};

void tst_SettingsStore::emptyStoreGivesDefaultsAndWritesNothing()
{
    StartupHarness harness;
    harness.app.SetStartup("Torpora", {});
    // The qualified call bypasses virtual dispatch, so the base class's start runs and an override
    // further down does not.
    QCOMPARE(harness.app.CUtilityApp::InitInstance(), 0);

    QCOMPARE(harness.platform.profile.company, std::string("Ostrelle"));
    QCOMPARE(harness.platform.profile.application, std::string("Torpora"));
    QCOMPARE(liveSettings(harness.app), kDefaultSettings);
    QVERIFY(harness.platform.profile.writtenEntries.empty());
}

// Values other than 0 and 1, such as 2 for a mode, come through as stored: loading neither clamps
// them nor reduces them to yes or no. Settings that are not stored keep their defaults.
void tst_SettingsStore::storedValuesAreLoadedUnchanged()
{
    StartupHarness harness;
    harness.setSetting("Grace Period", 120);
    harness.setSetting("Mains Mode", 2);
    harness.setSetting("Battery Nice", -1);
    harness.setSetting("DOS Box", 2);
    harness.app.SetStartup("Torpora", {});
    harness.app.CUtilityApp::InitInstance();

    SettingValues expected = kDefaultSettings;
    expected.gracePeriod = 120;
    expected.mainsMode = 2;
    expected.batteryNice = -1;
    expected.dosBox = 2;
    QCOMPARE(liveSettings(harness.app), expected);
}

void tst_SettingsStore::unparseableValuesGiveDefaults()
{
    StartupHarness harness;
    // These texts go straight into the map, under "Settings/" and the name, because setSetting is
    // used with numbers.
    auto& values = harness.platform.profile.values;
    values["Settings/Grace Period"] = "abc";
    values["Settings/Mains Enable"] = "";
    // Too large for an int: the default is expected, not the value cut down to the largest int.
    values["Settings/Battery Enable"] = "99999999999";
    values["Settings/Mains Mode"] = "1.5";
    values["Settings/Battery Mode"] = "-";
    values["Settings/Mains Nice"] = "+-1";
    values["Settings/Battery Nice"] = "+1";
    values["Settings/DOS Box"] = "0x0";
    values["Settings/Net Activity"] = "-2147483648";
    harness.app.SetStartup("Torpora", {});
    harness.app.CUtilityApp::InitInstance();

    // Only "+1" and the lowest int read as ints; the rest give their defaults.
    SettingValues expected = kDefaultSettings;
    expected.batteryNice = 1;
    // 2147483648 does not fit an int, so the lowest int is written as a subtraction that stays
    // within int.
    expected.netActivity = -2147483647 - 1;
    QCOMPARE(liveSettings(harness.app), expected);
}

void tst_SettingsStore::saveWritesInOrderAndGoesLive()
{
    StartupHarness harness;
    harness.app.LoadSettings();  // the defaults, each unlike the value saved
    CPowerSaverDlg dialog;
    putInDialog(dialog, kChangedSettings);

    // The result counts as false when all writes went through.
    QVERIFY(!harness.app.SaveSettings(dialog));
    QCOMPARE(harness.platform.profile.writtenEntries, kWriteOrder);
    QCOMPARE(storedSettings(harness.platform.profile), kChangedSettings);
    QCOMPARE(liveSettings(harness.app), kChangedSettings);
    QVERIFY(harness.alerts().empty());
}

void tst_SettingsStore::failedWrite_data()
{
    QTest::addColumn<int>("failingWrite");
    // Writes count from 1 and the list from 0, so the row with 3 fails at "Battery Mode".
    for (int i = 1; i <= 9; ++i)
        QTest::addRow("write %d: %s", i, kWriteOrder[static_cast<size_t>(i - 1)].c_str()) << i;
}

void tst_SettingsStore::failedWrite()
{
    QFETCH(int, failingWrite);

    StartupHarness harness;
    // 7 marks an entry that the save has not replaced, so no value in kChangedSettings may itself
    // be 7.
    for (const std::string& name : kWriteOrder)
        harness.setSetting(name, 7);
    harness.platform.profile.failAtWrite = failingWrite;
    harness.platform.profile.failureReason = "/home/u/.config/Ostrelle/Torpora.ini: No space left on device";
    CPowerSaverDlg dialog;
    putInDialog(dialog, kChangedSettings);

    harness.app.SaveSettingsAndReport(dialog);

    // The writes stop at the failing one; those before it carry the new values.
    QCOMPARE(harness.platform.profile.writtenEntries.size(), static_cast<size_t>(failingWrite));
    // The failing write is logged but not stored. With failingWrite 3, three entries are logged,
    // indexes 0 and 1 hold new values, and 2 to 8 still hold 7.
    for (size_t i = 0; i < kWriteOrder.size(); ++i) {
        const std::string& name = kWriteOrder[i];
        const std::string expected =
            static_cast<int>(i) < failingWrite - 1 ? std::to_string(kChangedSettings.valueOf(name)) : "7";
        QCOMPARE(harness.platform.profile.values.at("Settings/" + name), expected);
    }
    // The running program goes on with the new values, and the user is told.
    QCOMPARE(liveSettings(harness.app), kChangedSettings);
    QCOMPARE(harness.alerts(),
             std::vector<std::string>{StartupHarness::text(IDS_SAVE_FAILED) + "|" + std::to_string(MB_ICONSTOP)});
    // String 5 stays as it is; what the store said comes with it, for who wants to mend it.
    QCOMPARE(harness.platform.alerts.boxes().front().detail, harness.platform.profile.failureReason);
}

void tst_SettingsStore::storedOutOfRangeModeIsPassedOn()
{
    StartupHarness harness;
    harness.setSetting("Grace Period", 0);
    // Mode 2 asks for suspend to disk just as 1 does, and niceness 5 forces just as 1 does. No
    // power status is set, so the test counts on the harness starting on mains.
    harness.setSetting("Mains Mode", 2);
    harness.setSetting("Mains Nice", 5);

    QCOMPARE(harness.run({"/run"}), kStartupFinished);
    QCOMPARE(harness.platform.powerState.requests.size(), 1u);
    QVERIFY(harness.platform.powerState.requests.front().toDisk);
    QVERIFY(harness.platform.powerState.requests.front().force);
}

QTEST_MAIN(tst_SettingsStore)
#include "tst_settingsstore.moc"
