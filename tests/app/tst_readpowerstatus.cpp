#include <QTest>

#include "res/resource.h"
#include "tests/app/StartupHarness.h"

class tst_ReadPowerStatus final : public QObject {
    Q_OBJECT

private slots:
    void classification_data();
    void classification();
    void failureAlertsAndKeepsTheRecord();
    void secondReadReplacesEveryField();
};

void tst_ReadPowerStatus::classification_data()
{
    QTest::addColumn<int>("acLine");
    QTest::addColumn<int>("batteryFlag");
    QTest::addColumn<int>("onMains");
    QTest::addColumn<int>("batteryState");
    QTest::addColumn<int>("batteryPresent");

    QTest::newRow("mains, high") << 1 << 1 << 1 << 3 << 1;
    QTest::newRow("mains, low") << 1 << 2 << 1 << 4 << 1;
    QTest::newRow("mains, critical") << 1 << 4 << 1 << 5 << 1;
    QTest::newRow("mains, charging") << 1 << 8 << 1 << 1 << 1;
    QTest::newRow("mains, no battery") << 1 << 128 << 1 << 0 << 0;
    QTest::newRow("mains, flag 0") << 1 << 0 << 1 << 0 << 1;
    QTest::newRow("mains, unknown flag") << 1 << 255 << 1 << 0 << 1;
    QTest::newRow("mains, high and charging") << 1 << 9 << 1 << 0 << 1;
    QTest::newRow("off, high") << 0 << 1 << 0 << 3 << 1;
    QTest::newRow("off, low") << 0 << 2 << 0 << 4 << 1;
    QTest::newRow("off, critical") << 0 << 4 << 0 << 5 << 1;
    QTest::newRow("off, charging") << 0 << 8 << 0 << 1 << 1;
    QTest::newRow("off, no battery") << 0 << 128 << 0 << 2 << 0;
    QTest::newRow("off, unknown flag") << 0 << 255 << 0 << 2 << 1;
    QTest::newRow("off, low and charging") << 0 << 10 << 0 << 2 << 1;
    QTest::newRow("unknown line, high") << 255 << 1 << 0 << 3 << 1;
    QTest::newRow("line 2, no flag") << 2 << 0 << 0 << 2 << 1;
}

void tst_ReadPowerStatus::classification()
{
    QFETCH(int, acLine);
    QFETCH(int, batteryFlag);
    QFETCH(int, onMains);
    QFETCH(int, batteryState);
    QFETCH(int, batteryPresent);

    StartupHarness harness;
    harness.platform.powerStatus.set(static_cast<BYTE>(acLine), static_cast<BYTE>(batteryFlag));

    QVERIFY(harness.app.ReadPowerStatus());
    QCOMPARE(harness.app.m_bOnMains, onMains);
    QCOMPARE(harness.app.m_nBatteryState, batteryState);
    QCOMPARE(harness.app.m_bBatteryPresent, batteryPresent);
    QVERIFY(harness.alerts().empty());
}

void tst_ReadPowerStatus::failureAlertsAndKeepsTheRecord()
{
    StartupHarness harness;
    harness.platform.powerStatus.set(0, 4);
    QVERIFY(harness.app.ReadPowerStatus());
    harness.platform.powerStatus.status.reset();

    QVERIFY(!harness.app.ReadPowerStatus());
    QVERIFY(!harness.app.ReadPowerStatus());

    const std::string expected = StartupHarness::text(IDS_NO_APM) + "|" + std::to_string(MB_ICONSTOP);
    QCOMPARE(harness.alerts(), (std::vector<std::string>{expected, expected}));
    QCOMPARE(harness.app.m_bOnMains, 0);
    QCOMPARE(harness.app.m_nBatteryState, 5);
    QCOMPARE(harness.app.m_bBatteryPresent, 1);
}

void tst_ReadPowerStatus::secondReadReplacesEveryField()
{
    StartupHarness harness;
    harness.platform.powerStatus.set(0, 2);
    QVERIFY(harness.app.ReadPowerStatus());
    harness.platform.powerStatus.set(1, 128);

    QVERIFY(harness.app.ReadPowerStatus());
    QCOMPARE(harness.app.m_bOnMains, 1);
    QCOMPARE(harness.app.m_nBatteryState, 0);
    QCOMPARE(harness.app.m_bBatteryPresent, 0);
}

QTEST_MAIN(tst_ReadPowerStatus)
#include "tst_readpowerstatus.moc"
