/*
 * Checks the reading of UPower in two layers: the mapping from two property maps to a
 * PowerObservation, and the blocking read of those maps over a bus. The table tests call the
 * mapping directly with maps built by daemon() and displayDevice(). The bus tests join both layers
 * through observe(), with a mock daemon on a private bus. Three of them share the mock that
 * startMock() creates on first use; what one test sets is still there for the next, so each sets
 * the values it expects. The other two bring a bus of their own.
 */
#include <cmath>
#include <memory>

#include <QTest>

#include "platform/linux/power/UPowerReader.h"
#include "tests/dbus/PrivateBus.h"
#include "tests/dbus/UPowerMock.h"
#include "tests/power/PowerObservationText.h"

using platform::PowerObservation;
using platform::UPowerReader;
using Mains = PowerObservation::Mains;
using Level = PowerObservation::ChargeLevel;

namespace {

using namespace upower;

// Only OnBattery bears on the expected results; the other two are extra properties that the
// mapping has to pass over.
QVariantMap daemon(bool onBattery)
{
    return {{"OnBattery", onBattery}, {"LidIsPresent", true}, {"DaemonVersion", QStringLiteral("0.99")}};
}

// The parameter types decide the types inside the QVariants. They have to stay uint, double and
// bool, because the mapping refuses a number or text of another type.
QVariantMap displayDevice(uint type, uint state, double percentage, bool isPresent, uint warningLevel)
{
    return {{"Type", type},
            {"State", state},
            {"Percentage", percentage},
            {"IsPresent", isPresent},
            {"WarningLevel", warningLevel},
            {"IconName", QString()}};
}

// Changes a copy, so one base map can serve many rows. An existing value is replaced together with
// its type.
QVariantMap with(QVariantMap properties, const QString& name, const QVariant& value)
{
    properties.insert(name, value);
    return properties;
}

// Works on a copy as well; the other properties stay valid, so only the missing one can cause a
// rejection.
QVariantMap without(QVariantMap properties, const QString& name)
{
    properties.remove(name);
    return properties;
}

// For rows where a battery is expected; those without one leave everything but mains at its
// default.
PowerObservation battery(Mains mains, bool charging, std::optional<double> percentage, std::optional<Level> level)
{
    return PowerObservation{
        .mains = mains, .batteryPresent = true, .charging = charging, .percentage = percentage, .level = level};
}

// A whole blocking read, as the status model makes it before it has heard anything.
std::optional<PowerObservation> observe(UPowerReader& reader)
{
    // There are two ways to end up with nothing: the read itself fails, or the replies arrive and
    // the mapping refuses them.
    const std::optional<UPowerReader::Properties> properties = reader.readProperties();
    if (!properties)
        return std::nullopt;
    return UPowerReader::observationFrom(properties->daemon, properties->displayDevice);
}

}  // namespace

class tst_UPowerReader final : public QObject {
    Q_OBJECT

private slots:
    void mapsProperties_data();
    void mapsProperties();
    void rejectsUnexpectedReplies_data();
    void rejectsUnexpectedReplies();

    void readsTheDaemonOverTheBus_data();
    void readsTheDaemonOverTheBus();
    void readsAgainWhatChanged();
    void readsWithoutAskingWhereTheDisplayDeviceIs();
    void findsADisplayDeviceKeptElsewhere();
    void nothingWithoutTheDaemon();

private:
    bool startMock();

    // Declared before the mock, which is built on it, so that the mock is destroyed first.
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<UPowerMock> m_upower;
};

void tst_UPowerReader::mapsProperties_data()
{
    // clang-format off
    QTest::addColumn<QVariantMap>("daemonProperties");
    QTest::addColumn<QVariantMap>("deviceProperties");
    QTest::addColumn<PowerObservation>("expected");

    QTest::newRow("discharging, warned low") << daemon(true)
                                             << displayDevice(kTypeBattery, kDischarging, 20.0, true, kWarningLow)
                                             << battery(Mains::kOffline, false, 20, Level::kLow);
    QTest::newRow("charging on mains") << daemon(false)
                                       << displayDevice(kTypeBattery, kCharging, 57.4, true, kWarningNone)
                                       << battery(Mains::kOnline, true, 57.4, Level::kNormal);
    // The level follows the warning alone, so even 100 % is kNormal here; kHigh does not occur in
    // this table.
    QTest::newRow("fully charged") << daemon(false)
                                   << displayDevice(kTypeBattery, kFullyCharged, 100.0, true, kWarningNone)
                                   << battery(Mains::kOnline, false, 100, Level::kNormal);
    // Waiting to charge is not charging, although the machine is on mains.
    QTest::newRow("held at a charge threshold")
        << daemon(false) << displayDevice(kTypeBattery, kPendingCharge, 80.0, true, kWarningNone)
        << battery(Mains::kOnline, false, 80, Level::kNormal);
    QTest::newRow("warned critical") << daemon(true)
                                     << displayDevice(kTypeBattery, kDischarging, 6.0, true, kWarningCritical)
                                     << battery(Mains::kOffline, false, 6, Level::kCritical);
    // The last stage before UPower acts has no level of its own and shares kCritical with the row
    // above.
    QTest::newRow("critical action pending")
        << daemon(true) << displayDevice(kTypeBattery, kDischarging, 2.0, true, kWarningAction)
        << battery(Mains::kOffline, false, 2, Level::kCritical);
    // An unknown warning leaves only the level empty; the rest of the observation still holds.
    QTest::newRow("warning level unknown") << daemon(true)
                                           << displayDevice(kTypeBattery, kDischarging, 66.6, true, kWarningUnknown)
                                           << battery(Mains::kOffline, false, 66.6, std::nullopt);
    // Compared with the limits as it is: rounded, 4.5 % would not be critical.
    QTest::newRow("percentage with decimals")
        << daemon(true) << displayDevice(kTypeBattery, kDischarging, 4.5, true, kWarningNone)
        << battery(Mains::kOffline, false, 4.5, Level::kNormal);
    // 150 is dropped, not cut down to 100, and the level still comes through.
    QTest::newRow("percentage out of range")
        << daemon(true) << displayDevice(kTypeBattery, kDischarging, 150.0, true, kWarningNone)
        << battery(Mains::kOffline, false, std::nullopt, Level::kNormal);
    // Comparisons with NaN are false, so a check written as "below 0 or above 100" would let it
    // through.
    QTest::newRow("percentage not a number")
        << daemon(true) << displayDevice(kTypeBattery, kDischarging, std::nan(""), true, kWarningNone)
        << battery(Mains::kOffline, false, std::nullopt, Level::kNormal);

    // The 0.0 and the missing warning must not turn into a percentage or a level: with no battery
    // both stay unset.
    QTest::newRow("desktop without battery") << daemon(false)
                                             << displayDevice(kTypeUnknown, 0, 0.0, false, kWarningNone)
                                             << PowerObservation{.mains = Mains::kOnline};
    // A UPS is not the machine's battery. It is present and at 70 %, yet only the loss of mains is
    // taken from this reply.
    QTest::newRow("a UPS stands for the batteries")
        << daemon(true) << displayDevice(kTypeUps, kDischarging, 70.0, true, kWarningNone)
        << PowerObservation{.mains = Mains::kOffline};
    // The type alone does not make a battery: with IsPresent false the result equals that of the
    // desktop.
    QTest::newRow("battery not present") << daemon(false)
                                         << displayDevice(kTypeBattery, 0, 0.0, false, kWarningNone)
                                         << PowerObservation{.mains = Mains::kOnline};
    // clang-format on
}

void tst_UPowerReader::mapsProperties()
{
    QFETCH(QVariantMap, daemonProperties);
    QFETCH(QVariantMap, deviceProperties);
    QFETCH(PowerObservation, expected);

    const std::optional<PowerObservation> observation =
        UPowerReader::observationFrom(daemonProperties, deviceProperties);

    QVERIFY(observation);
    QCOMPARE(*observation, expected);
}

void tst_UPowerReader::rejectsUnexpectedReplies_data()
{
    QTest::addColumn<QVariantMap>("daemonProperties");
    QTest::addColumn<QVariantMap>("deviceProperties");

    // Valid as it stands. Apart from the empty replies, each row below spoils a single property,
    // so a rejection can be traced to that one.
    const QVariantMap device = displayDevice(kTypeBattery, kDischarging, 50.0, true, kWarningNone);
    QTest::newRow("empty replies") << QVariantMap() << QVariantMap();
    QTest::newRow("no OnBattery") << without(daemon(true), "OnBattery") << device;
    QTest::newRow("OnBattery as text") << with(daemon(true), "OnBattery", QStringLiteral("true")) << device;
    QTest::newRow("OnBattery as a number") << with(daemon(true), "OnBattery", 1u) << device;
    QTest::newRow("no Type") << daemon(true) << without(device, "Type");
    // The number may be right, but a signed one is refused: the types are checked strictly,
    // without QVariant's conversions.
    QTest::newRow("Type signed") << daemon(true) << with(device, "Type", 2);
    QTest::newRow("State as text") << daemon(true) << with(device, "State", QStringLiteral("discharging"));
    // 50u would convert to 50.0 without loss and is refused all the same.
    QTest::newRow("Percentage whole") << daemon(true) << with(device, "Percentage", 50u);
    QTest::newRow("no WarningLevel") << daemon(true) << without(device, "WarningLevel");
    QTest::newRow("IsPresent as a number") << daemon(true) << with(device, "IsPresent", 1u);
}

void tst_UPowerReader::rejectsUnexpectedReplies()
{
    QFETCH(QVariantMap, daemonProperties);
    QFETCH(QVariantMap, deviceProperties);

    QVERIFY(!UPowerReader::observationFrom(daemonProperties, deviceProperties));
}

// The columns hold plain values, not maps, because they go to the mock's setters. A few rows are
// enough: the mapping has its own table, and this one covers the way over the bus.
void tst_UPowerReader::readsTheDaemonOverTheBus_data()
{
    // clang-format off
    QTest::addColumn<bool>("onBattery");
    QTest::addColumn<uint>("type");
    QTest::addColumn<uint>("state");
    QTest::addColumn<double>("percentage");
    QTest::addColumn<bool>("isPresent");
    QTest::addColumn<uint>("warningLevel");
    QTest::addColumn<PowerObservation>("expected");

    QTest::newRow("discharging, warned low") << true << kTypeBattery << kDischarging << 20.0 << true << kWarningLow
                                             << battery(Mains::kOffline, false, 20, Level::kLow);
    QTest::newRow("charging on mains") << false << kTypeBattery << kCharging << 57.0 << true << kWarningNone
                                       << battery(Mains::kOnline, true, 57, Level::kNormal);
    // The state is written 0u because the column is uint; QTest checks each value against its
    // column's type and stops at an int.
    QTest::newRow("desktop without battery") << false << kTypeUnknown << 0u << 0.0 << false << kWarningNone
                                             << PowerObservation{.mains = Mains::kOnline};
    // clang-format on
}

// The types that arrive over the wire are the ones the mapping expects.
void tst_UPowerReader::readsTheDaemonOverTheBus()
{
    QFETCH(bool, onBattery);
    QFETCH(uint, type);
    QFETCH(uint, state);
    QFETCH(double, percentage);
    QFETCH(bool, isPresent);
    QFETCH(uint, warningLevel);
    QFETCH(PowerObservation, expected);
    // Has to come first: until it succeeds, m_bus and m_upower may be null.
    QVERIFY(startMock());
    QVERIFY2(m_upower->setOnBattery(onBattery), qPrintable(m_upower->error()));
    QVERIFY2(m_upower->setDisplayDevice(type, state, percentage, isPresent, warningLevel),
             qPrintable(m_upower->error()));

    UPowerReader reader(m_bus->connection());
    const std::optional<PowerObservation> observation = observe(reader);

    QVERIFY(observation);
    QCOMPARE(*observation, expected);
}

// A reader asks for the display device once and keeps reading its properties afresh.
void tst_UPowerReader::readsAgainWhatChanged()
{
    QVERIFY(startMock());
    QVERIFY2(m_upower->setOnBattery(false), qPrintable(m_upower->error()));
    QVERIFY2(m_upower->setDisplayDevice(kTypeBattery, kCharging, 57.0, true, kWarningNone),
             qPrintable(m_upower->error()));
    // One reader does both reads, so properties kept from the first would show up in the second.
    UPowerReader reader(m_bus->connection());
    QCOMPARE(observe(reader), battery(Mains::kOnline, true, 57, Level::kNormal));

    QVERIFY2(m_upower->setOnBattery(true), qPrintable(m_upower->error()));
    QVERIFY2(m_upower->setDisplayDevice(kTypeBattery, kDischarging, 20.0, true, kWarningLow),
             qPrintable(m_upower->error()));
    QCOMPARE(observe(reader), battery(Mains::kOffline, false, 20, Level::kLow));
}

// UPower keeps its display device at one path: a read waits on the daemon once.
void tst_UPowerReader::readsWithoutAskingWhereTheDisplayDeviceIs()
{
    QVERIFY(startMock());
    QVERIFY2(m_upower->setOnBattery(false), qPrintable(m_upower->error()));
    QVERIFY2(m_upower->setDisplayDevice(kTypeBattery, kCharging, 57.0, true, kWarningNone),
             qPrintable(m_upower->error()));
    // The mock is shared and may have been asked by earlier tests, so the count is compared with
    // this one and not with 0.
    const int askedBefore = m_upower->displayDevicePathCalls();
    // Rules out a negative result, which could otherwise equal another negative one at the end and
    // let the test pass.
    QVERIFY(askedBefore >= 0);

    UPowerReader reader(m_bus->connection());
    QCOMPARE(observe(reader), battery(Mains::kOnline, true, 57, Level::kNormal));
    // The second read shows that the path is not looked up later either.
    QCOMPARE(observe(reader), battery(Mains::kOnline, true, 57, Level::kNormal));
    QCOMPARE(m_upower->displayDevicePathCalls(), askedBefore);
}

// A daemon that keeps it elsewhere is asked where, and read there from then on.
void tst_UPowerReader::findsADisplayDeviceKeptElsewhere()
{
    // A bus and a mock of its own: moving the display device on the shared mock would change what
    // other tests find.
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    UPowerMock upower(bus);
    QVERIFY2(upower.start(), qPrintable(upower.error()));
    QVERIFY2(upower.setOnBattery(false), qPrintable(upower.error()));
    // No display device values are set here, so the 57 % charging expected below is what the mock
    // shows by itself.
    QVERIFY2(upower.moveDisplayDevice(QStringLiteral("composite")), qPrintable(upower.error()));

    UPowerReader reader(bus.connection());
    QCOMPARE(observe(reader), battery(Mains::kOnline, true, 57, Level::kNormal));
    QCOMPARE(reader.displayDevicePath(), QStringLiteral("/org/freedesktop/UPower/devices/composite"));
    QCOMPARE(observe(reader), battery(Mains::kOnline, true, 57, Level::kNormal));
    // Two reads but one question, so the reader has kept the path. The mock is new, so the plain
    // count will do.
    QCOMPARE(upower.displayDevicePathCalls(), 1);
}

// One mock serves every test that needs it; the table tests above run without it.
bool tst_UPowerReader::startMock()
{
    // m_upower is set only while a mock has started, which makes it the sign that both objects are
    // ready.
    if (m_upower)
        return true;
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->start()) {
        qWarning() << m_bus->error();
        return false;
    }
    m_upower = std::make_unique<UPowerMock>(*m_bus);
    if (!m_upower->start()) {
        qWarning() << m_upower->error();
        // Otherwise the next caller would take the mock that failed to start for a running one;
        // this way it tries again with a new bus.
        m_upower.reset();
        return false;
    }
    return true;
}

// Covers two different failures: a working bus on which nobody answers for UPower, and a
// connection that never came about. Both must end in an empty result.
void tst_UPowerReader::nothingWithoutTheDaemon()
{
    PrivateBus busWithoutUPower;
    QVERIFY2(busWithoutUPower.start(), qPrintable(busWithoutUPower.error()));
    // No socket exists at this path, so the connection object is there but not connected.
    const QDBusConnection noBus =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("torpora-no-bus"));

    UPowerReader readerWithoutUPower(busWithoutUPower.connection());
    UPowerReader readerWithoutBus(noBus);
    QVERIFY(!observe(readerWithoutUPower));
    QVERIFY(!observe(readerWithoutBus));
}

// The bus connections need an application object but no windows, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_UPowerReader)
#include "tst_upowerreader.moc"
