/*
 * Checks how a reading of the system's power status becomes the app's three fields for line,
 * battery state and battery presence. Each test builds a fresh StartupHarness, sets the line and
 * flag bytes in its fake power status, calls ReadPowerStatus and compares the fields. The table
 * covers single flags, combined flags and odd line values. The other two tests read more than
 * once, to show what a failed or a later reading does to the fields.
 */
#include <QTest>

#include "app/BatteryState.h"
#include "res/resource.h"
#include "tests/app/StartupHarness.h"

// The codes and flags below by name; these are the numbers the record and the
// system's status carry.
static_assert(kBatteryStateOnMains == 0 && kBatteryStateCharging == 1 && kBatteryStateOffMains == 2
              && kBatteryStateHigh == 3 && kBatteryStateLow == 4 && kBatteryStateCritical == 5);
static_assert(AC_LINE_OFFLINE == 0 && AC_LINE_ONLINE == 1 && AC_LINE_UNKNOWN == 255);
static_assert(BATTERY_FLAG_HIGH == 1 && BATTERY_FLAG_LOW == 2 && BATTERY_FLAG_CRITICAL == 4
              && BATTERY_FLAG_CHARGING == 8 && BATTERY_FLAG_NO_BATTERY == 128 && BATTERY_FLAG_UNKNOWN == 255);

class tst_ReadPowerStatus final : public QObject {
    Q_OBJECT

private slots:
    void classification_data();
    void classification();
    void failureAlertsAndKeepsTheRecord();
    void secondReadReplacesEveryField();
};

// In this table only line value 1 counts as mains. A flag of exactly 1, 2, 4 or 8 gives its own
// battery state whatever the line; the other flags fall back to the state for on or off mains.
// Only flag 128 means that there is no battery.
void tst_ReadPowerStatus::classification_data()
{
    // clang-format off
    QTest::addColumn<BYTE>("acLine");
    QTest::addColumn<BYTE>("batteryFlag");
    QTest::addColumn<int>("onMains");
    QTest::addColumn<int>("batteryState");
    QTest::addColumn<int>("batteryPresent");

    QTest::newRow("mains, high") << AC_LINE_ONLINE << BATTERY_FLAG_HIGH << 1 << kBatteryStateHigh << 1;
    QTest::newRow("mains, low") << AC_LINE_ONLINE << BATTERY_FLAG_LOW << 1 << kBatteryStateLow << 1;
    QTest::newRow("mains, critical") << AC_LINE_ONLINE << BATTERY_FLAG_CRITICAL << 1 << kBatteryStateCritical << 1;
    QTest::newRow("mains, charging") << AC_LINE_ONLINE << BATTERY_FLAG_CHARGING << 1 << kBatteryStateCharging << 1;
    QTest::newRow("mains, no battery") << AC_LINE_ONLINE << BATTERY_FLAG_NO_BATTERY << 1 << kBatteryStateOnMains << 0;
    // A bare 0 would be an int, and QTest rejects a value whose type differs from the BYTE column.
    QTest::newRow("mains, flag 0") << AC_LINE_ONLINE << BYTE{0} << 1 << kBatteryStateOnMains << 1;
    // 255 has bit 128 set too, yet the battery counts as present: the flag is compared whole, not
    // bit by bit.
    QTest::newRow("mains, unknown flag") << AC_LINE_ONLINE << BATTERY_FLAG_UNKNOWN << 1 << kBatteryStateOnMains << 1;
    // 1 | 8 is 9, which equals no single code, so the state falls back to 0 for mains. The cast is
    // needed because | on two bytes yields an int.
    QTest::newRow("mains, high and charging") << AC_LINE_ONLINE << BYTE(BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING) << 1 << kBatteryStateOnMains << 1;
    QTest::newRow("off, high") << AC_LINE_OFFLINE << BATTERY_FLAG_HIGH << 0 << kBatteryStateHigh << 1;
    QTest::newRow("off, low") << AC_LINE_OFFLINE << BATTERY_FLAG_LOW << 0 << kBatteryStateLow << 1;
    QTest::newRow("off, critical") << AC_LINE_OFFLINE << BATTERY_FLAG_CRITICAL << 0 << kBatteryStateCritical << 1;
    QTest::newRow("off, charging") << AC_LINE_OFFLINE << BATTERY_FLAG_CHARGING << 0 << kBatteryStateCharging << 1;
    QTest::newRow("off, no battery") << AC_LINE_OFFLINE << BATTERY_FLAG_NO_BATTERY << 0 << kBatteryStateOffMains << 0;
    QTest::newRow("off, unknown flag") << AC_LINE_OFFLINE << BATTERY_FLAG_UNKNOWN << 0 << kBatteryStateOffMains << 1;
    QTest::newRow("off, low and charging") << AC_LINE_OFFLINE << BYTE(BATTERY_FLAG_LOW | BATTERY_FLAG_CHARGING) << 0 << kBatteryStateOffMains << 1;
    QTest::newRow("unknown line, high") << AC_LINE_UNKNOWN << BATTERY_FLAG_HIGH << 0 << kBatteryStateHigh << 1;
    QTest::newRow("line 2, no flag") << BYTE{2} << BYTE{0} << 0 << kBatteryStateOffMains << 1;
    // clang-format on
}

void tst_ReadPowerStatus::classification()
{
    QFETCH(BYTE, acLine);
    QFETCH(BYTE, batteryFlag);
    QFETCH(int, onMains);
    QFETCH(int, batteryState);
    QFETCH(int, batteryPresent);

    StartupHarness harness;
    harness.platform.powerStatus.set(acLine, batteryFlag);

    QVERIFY(harness.app.ReadPowerStatus());
    QCOMPARE(harness.app.m_bOnMains, onMains);
    QCOMPARE(harness.app.m_nBatteryState, batteryState);
    QCOMPARE(harness.app.m_bBatteryPresent, batteryPresent);
    QVERIFY(harness.alerts().empty());
}

void tst_ReadPowerStatus::failureAlertsAndKeepsTheRecord()
{
    StartupHarness harness;
    harness.platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_CRITICAL);
    QVERIFY(harness.app.ReadPowerStatus());
    // Without a status the next readings fail. The good one above left 0, 5 and 1 in the fields,
    // and the checks at the end look for the same values.
    harness.platform.powerStatus.status.reset();

    QVERIFY(!harness.app.ReadPowerStatus());
    // A repeated failure must alert again, hence two equal entries below.
    QVERIFY(!harness.app.ReadPowerStatus());

    const std::string expected = StartupHarness::text(IDS_NO_APM) + "|" + std::to_string(MB_ICONSTOP);
    QCOMPARE(harness.alerts(), (std::vector<std::string>{expected, expected}));
    QCOMPARE(harness.app.m_bOnMains, 0);
    QCOMPARE(harness.app.m_nBatteryState, kBatteryStateCritical);
    QCOMPARE(harness.app.m_bBatteryPresent, 1);
}

void tst_ReadPowerStatus::secondReadReplacesEveryField()
{
    StartupHarness harness;
    harness.platform.powerStatus.set(AC_LINE_OFFLINE, BATTERY_FLAG_LOW);
    QVERIFY(harness.app.ReadPowerStatus());
    // Each field has to change from the first reading: mains 0 to 1, state 4 to 0, present 1 to 0.
    // A stale one would show.
    harness.platform.powerStatus.set(AC_LINE_ONLINE, BATTERY_FLAG_NO_BATTERY);

    QVERIFY(harness.app.ReadPowerStatus());
    QCOMPARE(harness.app.m_bOnMains, 1);
    QCOMPARE(harness.app.m_nBatteryState, kBatteryStateOnMains);
    QCOMPARE(harness.app.m_bBatteryPresent, 0);
}

QTEST_MAIN(tst_ReadPowerStatus)
#include "tst_readpowerstatus.moc"
