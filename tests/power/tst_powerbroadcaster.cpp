/*
 * Checks which power events reach an open window and when. Reports from a mock UPower and a mock
 * logind arrive over a private bus, or changes are written to a temporary sysfs tree; the
 * broadcaster turns them into window messages that a RecordingWindow keeps. A status change is
 * held back for kBurstMs so that a burst gives one broadcast, while an announced sleep goes out at
 * once. Sysfs is polled just while UPower is absent. After a mock call the signals must be
 * delivered first and the fake loop advanced second, or there is no burst to run out.
 */
#include <memory>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include "platform/fake/FakePlatform.h"
#include "platform/linux/power/PowerBroadcaster.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"
#include "tests/dbus/LogindMock.h"
#include "tests/dbus/PrivateBus.h"
#include "tests/dbus/UPowerMock.h"
#include "tests/power/ModalRun.h"
#include "tests/power/RecordingWindow.h"
#include "tests/power/SysfsTree.h"

using platform::PowerBroadcaster;
using Events = std::vector<WPARAM>;

namespace {

const QString kUPowerService = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString kDevicesPath = QStringLiteral("/org/freedesktop/UPower/devices/");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
// Bounds the wait for the bus to notice that a mock has gone.
constexpr int kGoneTimeoutMs = 10000;
// Long enough for several reads of sysfs.
constexpr DWORD kSeveralPolls = 3 * PowerBroadcaster::kPollMs + PowerBroadcaster::kBurstMs;

// What one burst, however many signals it holds, should leave in a window.
const Events kStatusChanged{PBT_APMPOWERSTATUSCHANGE};

// One call to the UPower mock: its properties or the template's own methods.
struct MockCall {
    QString interface;
    QString method;
    QVariantList arguments;
};

}  // namespace

// Lets QTest carry a MockCall in a data column. The macro has to stand at global scope, which is
// why the unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(MockCall)

namespace {

MockCall settingDaemonProperty(const char* name, bool value)
{
    // Set takes its value as a D-Bus variant. Without the QDBusVariant wrapper the value would go
    // out as a plain boolean and the signature would not match.
    return {kPropertiesInterface,
            QStringLiteral("Set"),
            {kUPowerService, QString::fromLatin1(name), QVariant::fromValue(QDBusVariant(value))}};
}

MockCall addingBattery(const QString& name)
{
    // The C++ types decide the D-Bus types: 60.0 travels as a double and 3600 as a 64-bit integer.
    // A plain int would be sent as 32 bits.
    return {kMockInterface,
            QStringLiteral("AddDischargingBattery"),
            {name, QStringLiteral("Test battery"), 60.0, qlonglong(3600)}};
}

QString devicePath(const QString& name)
{
    return kDevicesPath + name;
}

bool call(const QDBusConnection& bus, const MockCall& mockCall)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(kUPowerService, kUPowerPath, mockCall.interface, mockCall.method);
    message.setArguments(mockCall.arguments);
    // Blocks until the mock replies or the call fails, so the change has been made by the time a
    // test goes on.
    const QDBusMessage reply = bus.call(message);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning() << mockCall.method << "failed:" << reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<platform::DialogWindow> dialog()
{
    // The result of findDialog() is dereferenced unchecked, so the dialog must be among the
    // resources.
    return std::make_unique<platform::QtDialogWindow>(*platform::res::findDialog(IDD_ABOUTBOX), nullptr);
}

}  // namespace

class tst_PowerBroadcaster final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void upowerReportsAreBroadcast_data();
    void upowerReportsAreBroadcast();
    void otherDaemonPropertiesAreNot();
    void sleepIsBroadcastAtOnce();
    void sysfsIsNotPolledBesideUPower();
    void sysfsIsPolledWithoutUPower();
    void followsUPowerComingAndGoing();
    void watchesOnceAWindowOpens();

private:
    // One loop for all cases: timers left behind by one would be counted in the next.
    platform::fake::FakePlatform m_platform;
    // Declared before the mocks that are built on it, and so destroyed after them.
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<UPowerMock> m_upower;
    std::unique_ptr<LogindMock> m_logind;
    std::unique_ptr<SysfsTree> m_tree;
};

void tst_PowerBroadcaster::initTestCase()
{
    // Runs once, before the first case. The bus has to be up before the mocks can start on it, and
    // all three then serve every case that does not start a bus of its own.
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(m_bus->start(), qPrintable(m_bus->error()));
    m_upower = std::make_unique<UPowerMock>(*m_bus);
    QVERIFY2(m_upower->start(), qPrintable(m_upower->error()));
    m_logind = std::make_unique<LogindMock>(*m_bus);
    QVERIFY2(m_logind->start(), qPrintable(m_logind->error()));
}

void tst_PowerBroadcaster::init()
{
    // Runs before each case and each data row, so an AC/online value written by one does not carry
    // over to the next.
    m_tree = std::make_unique<SysfsTree>();
    QVERIFY(m_tree->isValid());
    QVERIFY(m_tree->writeLaptop());
}

void tst_PowerBroadcaster::upowerReportsAreBroadcast_data()
{
    // clang-format off
    QTest::addColumn<QString>("batteryFirst");
    // The row's first column names a battery that has to exist before the report is made; it is
    // empty where the report needs none.
    QTest::addColumn<MockCall>("report");

    QTest::newRow("off mains") << QString() << settingDaemonProperty("OnBattery", true);
    // The mock outlives the row above, which left OnBattery true, so with the rows run in order
    // this is a real change back.
    QTest::newRow("on mains") << QString() << settingDaemonProperty("OnBattery", false);
    // Eleven properties one after the other: one burst.
    QTest::newRow("the display device")
        << QString()
        << MockCall{kMockInterface, QStringLiteral("SetupDisplayDevice"),
                    {2u, 2u, 4.0, 4.0, 100.0, 0.0, qlonglong(0), qlonglong(0), true, QString(), 3u}};
    QTest::newRow("a battery added") << QString() << addingBattery(QStringLiteral("added"));
    // The device is named by its object path, sent as that D-Bus type and not as a string.
    QTest::newRow("a battery's charge")
        << QStringLiteral("draining")
        << MockCall{kMockInterface, QStringLiteral("SetDeviceProperties"),
                    {QVariant::fromValue(QDBusObjectPath(devicePath(QStringLiteral("draining")))),
                     QVariantMap{{QStringLiteral("Percentage"), 40.0}}}};
    QTest::newRow("a battery removed")
        << QStringLiteral("removed")
        << MockCall{kMockInterface, QStringLiteral("RemoveDevice"),
                    {QVariant::fromValue(QDBusObjectPath(devicePath(QStringLiteral("removed"))))}};
    // clang-format on
}

void tst_PowerBroadcaster::upowerReportsAreBroadcast()
{
    QFETCH(QString, batteryFirst);
    QFETCH(MockCall, report);

    const QDBusConnection bus = m_bus->connection();
    // The window is open before the broadcaster exists, so the broadcaster has to start watching
    // by itself on construction. The last case covers the opposite order.
    RecordingWindow window(dialog());
    PowerBroadcaster broadcaster(bus, m_tree->root(), m_platform.eventLoop);
    Events early;
    insideModalRun(m_platform, [&] {
        if (!batteryFirst.isEmpty()) {
            // Adding this battery is a report too. Its burst is run out and its broadcast dropped,
            // or it would merge with the report under test. A QVERIFY that fails in here leaves
            // the lambda, not the whole test.
            QVERIFY(call(bus, addingBattery(batteryFirst)));
            m_bus->deliverSignals();
            m_platform.eventLoop.advance(PowerBroadcaster::kBurstMs);
            window.received.clear();
        }
        QVERIFY(call(bus, report));
        m_bus->deliverSignals();
        // Stops one millisecond short of the burst's end, where nothing may have been sent; the
        // single millisecond after it must bring the broadcast.
        m_platform.eventLoop.advance(PowerBroadcaster::kBurstMs - 1);
        early = window.powerBroadcasts();
        m_platform.eventLoop.advance(1);
    });

    QCOMPARE(early, Events{});
    QCOMPARE(window.powerBroadcasts(), kStatusChanged);
}

void tst_PowerBroadcaster::otherDaemonPropertiesAreNot()
{
    const QDBusConnection bus = m_bus->connection();
    RecordingWindow window(dialog());
    PowerBroadcaster broadcaster(bus, m_tree->root(), m_platform.eventLoop);
    insideModalRun(m_platform, [&] {
        QVERIFY(call(bus, settingDaemonProperty("LidIsClosed", true)));
        // Puts the shared mock back as it was, and gives a second signal that must be ignored.
        QVERIFY(call(bus, settingDaemonProperty("LidIsClosed", false)));
        // A refresh of the figures that do not make the status.
        QVERIFY(call(bus,
                     MockCall{kMockInterface,
                              QStringLiteral("SetDeviceProperties"),
                              {QVariant::fromValue(QDBusObjectPath(kDevicesPath + QStringLiteral("DisplayDevice"))),
                               QVariantMap{{QStringLiteral("EnergyRate"), 12.5}}}}));
        m_bus->deliverSignals();
        // Longer than a burst, so a broadcast wrongly started by one of these signals would have
        // gone out by now.
        m_platform.eventLoop.advance(kSeveralPolls);
    });

    QCOMPARE(window.powerBroadcasts(), Events{});
}

void tst_PowerBroadcaster::sleepIsBroadcastAtOnce()
{
    const QDBusConnection bus = m_bus->connection();
    RecordingWindow window(dialog());
    PowerBroadcaster broadcaster(bus, m_tree->root(), m_platform.eventLoop);
    insideModalRun(m_platform, [&] {
        // False says the machine has woken up again.
        QVERIFY2(m_logind->announceSleep(false), qPrintable(m_logind->error()));
        QVERIFY2(m_logind->announceSleep(true), qPrintable(m_logind->error()));
        // The loop is not advanced after this, so the broadcast cannot have waited for a burst to
        // end. Of the two announcements just the one with true leaves an event.
        m_bus->deliverSignals();
    });

    QCOMPARE(window.powerBroadcasts(), Events{PBT_APMQUERYSUSPEND});
}

void tst_PowerBroadcaster::sysfsIsNotPolledBesideUPower()
{
    RecordingWindow window(dialog());
    PowerBroadcaster broadcaster(m_bus->connection(), m_tree->root(), m_platform.eventLoop);
    insideModalRun(m_platform, [&] {
        // A poll would notice this change, but UPower runs on this bus and has reported nothing,
        // so the windows must hear nothing.
        QVERIFY(m_tree->set("AC", "online", "0"));
        m_platform.eventLoop.advance(kSeveralPolls);
    });

    QCOMPARE(window.powerBroadcasts(), Events{});
}

void tst_PowerBroadcaster::sysfsIsPolledWithoutUPower()
{
    // A bus of its own, as UPower already runs on the shared one.
    PrivateBus quietBus;
    QVERIFY2(quietBus.start(), qPrintable(quietBus.error()));
    RecordingWindow window(dialog());
    PowerBroadcaster broadcaster(quietBus.connection(), m_tree->root(), m_platform.eventLoop);
    Events beforeTheRead;
    Events afterTheRead;
    insideModalRun(m_platform, [&] {
        QVERIFY(m_tree->set("AC", "online", "0"));
        // The timeline: nothing up to kPollMs - 1, the read at kPollMs finds the change, and the
        // broadcast follows kBurstMs later.
        m_platform.eventLoop.advance(PowerBroadcaster::kPollMs - 1);
        beforeTheRead = window.powerBroadcasts();
        m_platform.eventLoop.advance(1 + PowerBroadcaster::kBurstMs);
        afterTheRead = window.powerBroadcasts();
        // Further reads find the same values, and an unchanged status is not broadcast again.
        m_platform.eventLoop.advance(kSeveralPolls);
    });

    QCOMPARE(beforeTheRead, Events{});
    QCOMPARE(afterTheRead, kStatusChanged);
    QCOMPARE(window.powerBroadcasts(), kStatusChanged);
}

// Either way the status comes from elsewhere from then on, so the windows read it anew.
void tst_PowerBroadcaster::followsUPowerComingAndGoing()
{
    // UPower is started and stopped here, which on the shared bus would disturb the other cases.
    PrivateBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    RecordingWindow window(dialog());
    PowerBroadcaster broadcaster(bus.connection(), m_tree->root(), m_platform.eventLoop);
    Events whileUPowerRuns;
    Events afterUPowerWent;
    insideModalRun(m_platform, [&] {
        auto upower = std::make_unique<UPowerMock>(bus);
        QVERIFY2(upower->start(), qPrintable(upower->error()));
        bus.deliverSignals();
        // Runs out the burst started by UPower's arrival, so that broadcast stands apart from
        // whatever follows.
        m_platform.eventLoop.advance(PowerBroadcaster::kBurstMs);
        QVERIFY(m_tree->set("AC", "online", "0"));
        m_platform.eventLoop.advance(kSeveralPolls);
        whileUPowerRuns = window.powerBroadcasts();

        // Set up before the mock is stopped, or its going could be missed.
        QDBusServiceWatcher watcher(kUPowerService, bus.connection(), QDBusServiceWatcher::WatchForUnregistration);
        QSignalSpy gone(&watcher, &QDBusServiceWatcher::serviceUnregistered);
        upower.reset();
        // The signal may already have come during reset(). Waiting then would look for a second
        // one and run into the timeout, so the count is checked first.
        QVERIFY(gone.count() > 0 || gone.wait(kGoneTimeoutMs));
        bus.deliverSignals();
        m_platform.eventLoop.advance(PowerBroadcaster::kBurstMs);
        // The tree still said 0 when UPower went, so writing 1 is a change that the first poll
        // afterwards can see.
        QVERIFY(m_tree->set("AC", "online", "1"));
        m_platform.eventLoop.advance(PowerBroadcaster::kPollMs + PowerBroadcaster::kBurstMs);
        afterUPowerWent = window.powerBroadcasts();
    });

    // UPower came; the unplugging went unpolled, as UPower tells of it.
    QCOMPARE(whileUPowerRuns, kStatusChanged);
    // UPower went; the poll took over and saw the plug go back in.
    QCOMPARE(afterUPowerWent, (Events{PBT_APMPOWERSTATUSCHANGE, PBT_APMPOWERSTATUSCHANGE, PBT_APMPOWERSTATUSCHANGE}));
}

// Before any window opens a broadcast has nowhere to go, so nothing is watched: an
// unattended run that opens none pays for no poll and no match rule.
void tst_PowerBroadcaster::watchesOnceAWindowOpens()
{
    PrivateBus quietBus;
    QVERIFY2(quietBus.start(), qPrintable(quietBus.error()));
    PowerBroadcaster broadcaster(quietBus.connection(), m_tree->root(), m_platform.eventLoop);
    QVERIFY(!broadcaster.isWatching());
    // Zero is an absolute count on the shared loop, so the broadcasters of earlier cases must have
    // taken their timers with them.
    QCOMPARE(m_platform.eventLoop.timerCount(), size_t(0));

    // Opening the window is enough to start the watch; the loop has not run in between.
    RecordingWindow window(dialog());
    QVERIFY(broadcaster.isWatching());
    insideModalRun(m_platform, [&] {
        QVERIFY(m_tree->set("AC", "online", "0"));
        m_platform.eventLoop.advance(PowerBroadcaster::kPollMs + PowerBroadcaster::kBurstMs);
    });
    QCOMPARE(window.powerBroadcasts(), kStatusChanged);
}

// The dialogs are real Qt windows, so this program needs a GUI application object.
QTEST_MAIN(tst_PowerBroadcaster)
#include "tst_powerbroadcaster.moc"
