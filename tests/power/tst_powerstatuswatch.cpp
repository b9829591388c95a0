// The power status as a window reads it on every power notice: kept from
// UPower's signals once a window is open, so a slow daemon holds nothing up.
#include <memory>

#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/power/LinuxPowerStatusSource.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"
#include "tests/dbus/PrivateBus.h"
#include "tests/dbus/UPowerMock.h"

using platform::LinuxPowerStatusSource;

namespace {

using namespace upower;

// Slower than a read may be, and within the reader's bound of 3 s a call.
constexpr int kSlowAnswerMs = 2500;
// Beyond the reader's bound: the daemon says nothing in time.
constexpr int kSilenceMs = 4000;
// A read that waits on the daemon takes a slow answer's time at the least;
// one that does not is done long before this.
constexpr qint64 kNoWaitMs = 1000;
constexpr int kGoneTimeoutMs = 10000;

// What a read gave: the AC line status, the battery flag and percentage, and how long it took.
struct Read {
    bool ok = false;
    int acLineStatus = -1;
    int batteryFlag = -1;
    qint64 elapsedMs = 0;
    int batteryLifePercent = -1;
};

Read timedRead(LinuxPowerStatusSource& source)
{
    QElapsedTimer clock;
    clock.start();
    SYSTEM_POWER_STATUS status;
    const bool ok = source.read(status);
    return {ok, ok ? status.ACLineStatus : -1, ok ? status.BatteryFlag : -1, clock.elapsed(),
            ok ? status.BatteryLifePercent : -1};
}

// A window of the program's own: the watch begins with the first.
std::unique_ptr<platform::DialogWindow> openWindow()
{
    return std::make_unique<platform::QtDialogWindow>(*platform::res::findDialog(IDD_ABOUTBOX), nullptr);
}

QByteArray took(const Read& read)
{
    return "the read took " + QByteArray::number(read.elapsedMs) + " ms";
}

}  // namespace

class tst_PowerStatusWatch final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void watchesOnceAWindowOpens();
    void answersFromTheSignalsWhileUPowerIsSlow();
    void waitsInVainOnlyOnce();
    void forgetsWhatUPowerSaidWhenItGoes();
    void changeHeardWhileAnAnswerIsAwaitedStands();
    void changeOfAnotherDeviceIsNoneOfTheStatus();

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<UPowerMock> m_upower;
    // Empty: a machine with neither battery nor charger listed, on mains
    // without a battery (AC line 1, battery flag 128) as sysfs tells it.
    std::unique_ptr<QTemporaryDir> m_sysfs;
};

void tst_PowerStatusWatch::init()
{
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(m_bus->start(), qPrintable(m_bus->error()));
    m_upower = std::make_unique<UPowerMock>(*m_bus);
    QVERIFY2(m_upower->start(), qPrintable(m_upower->error()));
    QVERIFY(m_upower->setOnBattery(false));
    QVERIFY(m_upower->setDisplayDevice(kTypeBattery, kCharging, 60.0, true, kWarningNone));
    m_sysfs = std::make_unique<QTemporaryDir>();
    QVERIFY(m_sysfs->isValid());
}

void tst_PowerStatusWatch::cleanup()
{
    m_upower.reset();
    m_bus.reset();
    m_sysfs.reset();
}

// `Torpora /run` opens no window and so asks nothing of the bus for a watch.
void tst_PowerStatusWatch::watchesOnceAWindowOpens()
{
    LinuxPowerStatusSource source(m_bus->connection(), m_sysfs->path());
    QCOMPARE(timedRead(source).batteryFlag, 8);
    QVERIFY(!source.isWatching());

    const std::unique_ptr<platform::DialogWindow> window = openWindow();

    QVERIFY(source.isWatching());
    QCOMPARE(timedRead(source).batteryFlag, 8);
}

// The power notice that follows a change is answered from the change itself,
// while the daemon takes 2.5 s over every question about its display device.
void tst_PowerStatusWatch::answersFromTheSignalsWhileUPowerIsSlow()
{
    LinuxPowerStatusSource source(m_bus->connection(), m_sysfs->path());
    QCOMPARE(timedRead(source).batteryFlag, 8);
    const std::unique_ptr<platform::DialogWindow> window = openWindow();
    QVERIFY2(m_upower->answerDisplayDeviceAfter(kSlowAnswerMs), qPrintable(m_upower->error()));
    // Unplugged at 4 %: critical.
    QVERIFY(m_upower->setOnBattery(true));
    QVERIFY(m_upower->setDisplayDevice(kTypeBattery, kDischarging, 4.0, true, kWarningLow));
    m_bus->deliverSignals();

    const Read read = timedRead(source);

    QVERIFY2(read.elapsedMs < kNoWaitMs, took(read));
    QVERIFY(read.ok);
    QCOMPARE(read.acLineStatus, 0);
    QCOMPARE(read.batteryFlag, 4);
}

// A daemon on the bus that answers nothing in time is waited for once; after
// that the status comes from sysfs at once until the daemon is heard.
void tst_PowerStatusWatch::waitsInVainOnlyOnce()
{
    QVERIFY2(m_upower->answerDisplayDeviceAfter(kSilenceMs), qPrintable(m_upower->error()));
    const std::unique_ptr<platform::DialogWindow> window = openWindow();
    LinuxPowerStatusSource source(m_bus->connection(), m_sysfs->path());

    const Read first = timedRead(source);
    const Read second = timedRead(source);

    QVERIFY2(first.elapsedMs >= kNoWaitMs, took(first));
    QCOMPARE(first.batteryFlag, 128);
    QVERIFY2(second.elapsedMs < kNoWaitMs, took(second));
    QCOMPARE(second.batteryFlag, 128);
}

// What a daemon said before it left is no status any more.
void tst_PowerStatusWatch::forgetsWhatUPowerSaidWhenItGoes()
{
    const std::unique_ptr<platform::DialogWindow> window = openWindow();
    LinuxPowerStatusSource source(m_bus->connection(), m_sysfs->path());
    QCOMPARE(timedRead(source).batteryFlag, 8);

    QDBusServiceWatcher watcher(QStringLiteral("org.freedesktop.UPower"), m_bus->connection(),
                                QDBusServiceWatcher::WatchForUnregistration);
    QSignalSpy gone(&watcher, &QDBusServiceWatcher::serviceUnregistered);
    m_upower.reset();
    QVERIFY(gone.count() > 0 || gone.wait(kGoneTimeoutMs));
    m_bus->deliverSignals();

    QCOMPARE(timedRead(source).batteryFlag, 128);
}

// An answer asked for before a change may reach the program after the change's
// signal; the signal is the newer word.
void tst_PowerStatusWatch::changeHeardWhileAnAnswerIsAwaitedStands()
{
    LinuxPowerStatusSource source(m_bus->connection(), m_sysfs->path());
    QCOMPARE(timedRead(source).acLineStatus, 1);
    QVERIFY2(m_upower->unplugWhileAnswering(), qPrintable(m_upower->error()));

    const std::unique_ptr<platform::DialogWindow> window = openWindow();  // asks for the whole status
    QVERIFY2(m_upower->catchUp(), qPrintable(m_upower->error()));

    QCOMPARE(timedRead(source).acLineStatus, 0);
}

// Every device's signals are heard; only the display device's change the status.
void tst_PowerStatusWatch::changeOfAnotherDeviceIsNoneOfTheStatus()
{
    QVERIFY2(m_upower->addDischargingDevice(QStringLiteral("mouse"), 60.0), qPrintable(m_upower->error()));
    const std::unique_ptr<platform::DialogWindow> window = openWindow();
    LinuxPowerStatusSource source(m_bus->connection(), m_sysfs->path());
    QCOMPARE(timedRead(source).batteryFlag, 8);

    // A mouse's battery drops to 5 %; the laptop's stays charging at 60 %.
    QVERIFY2(m_upower->setDevicePercentage(QStringLiteral("mouse"), 5.0), qPrintable(m_upower->error()));
    QVERIFY2(m_upower->catchUp(), qPrintable(m_upower->error()));
    m_bus->deliverSignals();

    const Read read = timedRead(source);
    QVERIFY(read.ok);
    QCOMPARE(read.acLineStatus, 1);
    QCOMPARE(read.batteryFlag, 8);
    QCOMPARE(read.batteryLifePercent, 60);
}

QTEST_MAIN(tst_PowerStatusWatch)
#include "tst_powerstatuswatch.moc"
