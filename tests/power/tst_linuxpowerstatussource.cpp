/*
 * Checks which source a power status read is answered from and what the caller then gets. The
 * source is given a bus connection and a sysfs root; the cases make either of them useless, or
 * have them disagree, so that the result shows which one was used. UPower is a mock on a private
 * bus, and sysfs is a temporary directory.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/power/LinuxPowerStatusSource.h"
#include "tests/dbus/PrivateBus.h"
#include "tests/dbus/UPowerMock.h"

using platform::LinuxPowerStatusSource;

namespace {

// A laptop charging at 57 % as sysfs sees it.
bool writeChargingLaptop(const QString& root)
{
    const QList<std::pair<QString, QByteArray>> files = {
        {"AC/type", "Mains\n"},        {"AC/online", "1\n"},      {"BAT0/type", "Battery\n"},
        {"BAT0/status", "Charging\n"}, {"BAT0/capacity", "57\n"},
    };
    // The files lie one directory deep, so each parent is made first. Each QFile closes at the end
    // of its turn, which puts the content on disk before a source reads it.
    for (const auto& [path, content] : files) {
        QFile file(root + u'/' + path);
        if (!QDir().mkpath(QFileInfo(file).path()) || !file.open(QIODevice::WriteOnly) || file.write(content) < 0)
            return false;
    }
    return true;
}

QDBusConnection noBus()
{
    // Nothing listens at this path, so the connection is not open and UPower cannot be asked
    // through it.
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                         QStringLiteral("torpora-no-bus"));
}

}  // namespace

class tst_LinuxPowerStatusSource final : public QObject {
    Q_OBJECT

private slots:
    void fallsBackToSysfs();
    void failsWhenNeitherSourceAnswers();
    void prefersUPower();
    void comparesThePercentageAsReported_data();
    void comparesThePercentageAsReported();
};

void tst_LinuxPowerStatusSource::fallsBackToSysfs()
{
    QTemporaryDir sysfs;
    QVERIFY(sysfs.isValid());
    QVERIFY(writeChargingLaptop(sysfs.path()));
    LinuxPowerStatusSource source(noBus(), sysfs.path());
    SYSTEM_POWER_STATUS status;

    QVERIFY(source.read(status));

    // The tree's values come through as 1 for mains online, 8 for charging and 57 for the
    // capacity.
    QCOMPARE(int(status.ACLineStatus), 1);
    QCOMPARE(int(status.BatteryFlag), 8);
    QCOMPARE(int(status.BatteryLifePercent), 57);
}

void tst_LinuxPowerStatusSource::failsWhenNeitherSourceAnswers()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The directory exists but this entry in it is not created, so sysfs has no answer either.
    LinuxPowerStatusSource source(noBus(), dir.filePath("missing"));
    SYSTEM_POWER_STATUS status;
    // Recognisable values, so that a failed read writing to the status would be noticed.
    status.ACLineStatus = 1;
    status.BatteryFlag = 8;

    QVERIFY(!source.read(status));

    // Nothing is made up on failure.
    QCOMPARE(int(status.ACLineStatus), 1);
    QCOMPARE(int(status.BatteryFlag), 8);
}

void tst_LinuxPowerStatusSource::prefersUPower()
{
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    UPowerMock upower(bus);
    QVERIFY2(upower.start(), qPrintable(upower.error()));
    // Battery, discharging, 20 %, present, warned low.
    QVERIFY2(upower.setOnBattery(true), qPrintable(upower.error()));
    QVERIFY2(upower.setDisplayDevice(2, 2, 20.0, true, 3), qPrintable(upower.error()));
    QTemporaryDir sysfs;
    QVERIFY(sysfs.isValid());
    // Sysfs contradicts UPower on purpose: it would give 1, 8 and 57, so 0, 2 and 20 can come from
    // UPower alone.
    QVERIFY(writeChargingLaptop(sysfs.path()));
    LinuxPowerStatusSource source(bus.connection(), sysfs.path());
    SYSTEM_POWER_STATUS status;

    QVERIFY(source.read(status));

    QCOMPARE(int(status.ACLineStatus), 0);
    QCOMPARE(int(status.BatteryFlag), 2);
    QCOMPARE(int(status.BatteryLifePercent), 20);
}

void tst_LinuxPowerStatusSource::comparesThePercentageAsReported_data()
{
    QTest::addColumn<double>("percentage");
    QTest::addColumn<int>("batteryFlag");

    // Each value would land in another class if rounded first: 4.5 becomes 5, which is low (2);
    // 32.5 becomes 33, which is in between (0); 66.4 becomes 66, also in between.
    QTest::newRow("4.5 % is critical") << 4.5 << 4;
    QTest::newRow("32.5 % is low") << 32.5 << 2;
    QTest::newRow("66.4 % is high") << 66.4 << 1;
}

// UPower gives the percentage with decimals; none may move it across a limit.
void tst_LinuxPowerStatusSource::comparesThePercentageAsReported()
{
    QFETCH(double, percentage);
    QFETCH(int, batteryFlag);
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    UPowerMock upower(bus);
    QVERIFY2(upower.start(), qPrintable(upower.error()));
    // Battery, discharging, no warning of UPower's own.
    QVERIFY2(upower.setOnBattery(true), qPrintable(upower.error()));
    // With no warning raised, the flag rests on the percentage alone.
    QVERIFY2(upower.setDisplayDevice(2, 2, percentage, true, 1), qPrintable(upower.error()));
    // Left empty, so sysfs has no battery figures that could stand in for UPower's.
    QTemporaryDir sysfs;
    QVERIFY(sysfs.isValid());
    LinuxPowerStatusSource source(bus.connection(), sysfs.path());
    SYSTEM_POWER_STATUS status;

    QVERIFY(source.read(status));

    QCOMPARE(int(status.ACLineStatus), 0);
    QCOMPARE(int(status.BatteryFlag), batteryFlag);
}

// The bus needs a core application, but no window is opened here, so no display is required.
QTEST_GUILESS_MAIN(tst_LinuxPowerStatusSource)
#include "tst_linuxpowerstatussource.moc"
