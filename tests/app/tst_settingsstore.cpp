#include <QTest>

#include "platform/fake/FakeUser.h"
#include "res/resource.h"
#include "tests/app/StartupHarness.h"
#include "ui/PowerSaverDlg.h"

namespace {

const std::vector<std::string> kWriteOrder = {"Grace Period", "Battery Enable", "Battery Mode",
                                              "Battery Nice", "Mains Enable", "DOS Box",
                                              "Net Activity", "Mains Mode",   "Mains Nice"};

// A dialog whose nine settings all differ from the defaults.
void fillChangedSettings(CPowerSaverDlg& dialog)
{
    dialog.m_nGracePeriod = 42;
    dialog.m_bMainsEnable = 0;
    dialog.m_bBatteryEnable = 0;
    dialog.m_nMainsMode = 0;
    dialog.m_nBatteryMode = 0;
    dialog.m_nMainsNice = 1;
    dialog.m_nBatteryNice = 1;
    dialog.m_bDosBox = 0;
    dialog.m_bNetActivity = 0;
}

const std::map<std::string, std::string> kChangedValues = {
    {"Grace Period", "42"}, {"Battery Enable", "0"}, {"Battery Mode", "0"}, {"Battery Nice", "1"},
    {"Mains Enable", "0"},  {"DOS Box", "0"},        {"Net Activity", "0"}, {"Mains Mode", "0"},
    {"Mains Nice", "1"},
};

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
    QCOMPARE(harness.app.CUtilityApp::InitInstance(), 0);

    QCOMPARE(harness.platform.profile.company, std::string("Ostrelle"));
    QCOMPARE(harness.platform.profile.application, std::string("Torpora"));
    QCOMPARE(harness.app.m_nGracePeriod, 10);
    QCOMPARE(harness.app.m_bMainsEnable, 1);
    QCOMPARE(harness.app.m_bBatteryEnable, 1);
    QCOMPARE(harness.app.m_nMainsMode, 1);
    QCOMPARE(harness.app.m_nBatteryMode, 1);
    QCOMPARE(harness.app.m_nMainsNice, 0);
    QCOMPARE(harness.app.m_nBatteryNice, 0);
    QCOMPARE(g_nDosBox, 1);
    QCOMPARE(g_nNetActivity, 1);
    QVERIFY(harness.platform.profile.writtenEntries.empty());
}

void tst_SettingsStore::storedValuesAreLoadedUnchanged()
{
    StartupHarness harness;
    harness.setSetting("Grace Period", 120);
    harness.setSetting("Mains Mode", 2);
    harness.setSetting("Battery Nice", -1);
    harness.setSetting("DOS Box", 2);
    harness.app.SetStartup("Torpora", {});
    harness.app.CUtilityApp::InitInstance();

    QCOMPARE(harness.app.m_nGracePeriod, 120);
    QCOMPARE(harness.app.m_nMainsMode, 2);
    QCOMPARE(harness.app.m_nBatteryNice, -1);
    QCOMPARE(g_nDosBox, 2);
}

void tst_SettingsStore::unparseableValuesGiveDefaults()
{
    StartupHarness harness;
    auto& values = harness.platform.profile.values;
    values["Settings/Grace Period"] = "abc";
    values["Settings/Mains Enable"] = "";
    values["Settings/Battery Enable"] = "99999999999";
    values["Settings/Mains Mode"] = "1.5";
    values["Settings/Battery Mode"] = "-";
    values["Settings/Mains Nice"] = "+-1";
    values["Settings/Battery Nice"] = "+1";
    values["Settings/DOS Box"] = "0x0";
    values["Settings/Net Activity"] = "-2147483648";
    harness.app.SetStartup("Torpora", {});
    harness.app.CUtilityApp::InitInstance();

    QCOMPARE(harness.app.m_nGracePeriod, 10);
    QCOMPARE(harness.app.m_bMainsEnable, 1);
    QCOMPARE(harness.app.m_bBatteryEnable, 1);
    QCOMPARE(harness.app.m_nMainsMode, 1);
    QCOMPARE(harness.app.m_nBatteryMode, 1);
    QCOMPARE(harness.app.m_nMainsNice, 0);
    QCOMPARE(harness.app.m_nBatteryNice, 1);
    QCOMPARE(g_nDosBox, 1);
    QCOMPARE(g_nNetActivity, -2147483647 - 1);
}

void tst_SettingsStore::saveWritesInOrderAndGoesLive()
{
    StartupHarness harness;
    CPowerSaverDlg dialog;
    fillChangedSettings(dialog);

    QVERIFY(!harness.app.SaveSettings(dialog));
    QCOMPARE(harness.platform.profile.writtenEntries, kWriteOrder);
    for (const auto& [name, value] : kChangedValues)
        QCOMPARE(harness.platform.profile.values.at("Settings/" + name), value);
    QCOMPARE(harness.app.m_nGracePeriod, 42);
    QCOMPARE(g_nDosBox, 0);
    QCOMPARE(g_nNetActivity, 0);
    QVERIFY(harness.alerts().empty());
}

void tst_SettingsStore::failedWrite_data()
{
    QTest::addColumn<int>("failingWrite");
    for (int i = 1; i <= 9; ++i)
        QTest::addRow("write %d: %s", i, kWriteOrder[static_cast<size_t>(i - 1)].c_str()) << i;
}

void tst_SettingsStore::failedWrite()
{
    QFETCH(int, failingWrite);

    StartupHarness harness;
    for (const std::string& name : kWriteOrder)
        harness.setSetting(name, 7);
    harness.platform.profile.failAtWrite = failingWrite;
    CPowerSaverDlg dialog;
    fillChangedSettings(dialog);

    harness.app.SaveSettingsAndReport(dialog);

    // The writes stop at the failing one; those before it carry the new values.
    QCOMPARE(harness.platform.profile.writtenEntries.size(), static_cast<size_t>(failingWrite));
    for (size_t i = 0; i < kWriteOrder.size(); ++i) {
        const std::string& name = kWriteOrder[i];
        const std::string expected = static_cast<int>(i) < failingWrite - 1 ? kChangedValues.at(name) : "7";
        QCOMPARE(harness.platform.profile.values.at("Settings/" + name), expected);
    }
    // The running program goes on with the new values, and the user is told.
    QCOMPARE(harness.app.m_nGracePeriod, 42);
    QCOMPARE(g_nNetActivity, 0);
    QCOMPARE(harness.alerts(),
             std::vector<std::string>{StartupHarness::text(IDS_SAVE_FAILED) + "|" + std::to_string(MB_ICONSTOP)});
}

void tst_SettingsStore::storedOutOfRangeModeIsPassedOn()
{
    StartupHarness harness;
    harness.setSetting("Grace Period", 0);
    harness.setSetting("Mains Mode", 2);
    harness.setSetting("Mains Nice", 5);

    QCOMPARE(harness.run({"/run"}), 0);
    QCOMPARE(harness.platform.powerState.requests.size(), 1u);
    QVERIFY(harness.platform.powerState.requests.front().toDisk);
    QVERIFY(harness.platform.powerState.requests.front().force);
}

QTEST_MAIN(tst_SettingsStore)
#include "tst_settingsstore.moc"
