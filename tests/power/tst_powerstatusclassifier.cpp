/*
 * Pins down, as one table, how an observation of mains and battery becomes a SYSTEM_POWER_STATUS.
 * The rows show the order of precedence: no battery comes first, then charging, then being on
 * mains, and just after those does the charge level count. The level comes from the exact
 * percentage and the source's own warning, whichever is more severe. Each row is classified on its
 * own, without state from the one before.
 */
#include <QTest>

#include "platform/linux/power/PowerStatusClassifier.h"
#include "tests/power/PowerObservationText.h"

using platform::PowerObservation;
using platform::PowerStatusClassifier;
using Mains = PowerObservation::Mains;
using Level = PowerObservation::ChargeLevel;

namespace {

// Without a level the source has given no warning, which differs from kNormal when the percentage
// is missing as well: compare 255 and 0 in the rows without a percentage.
PowerObservation battery(Mains mains, std::optional<double> percentage, std::optional<Level> level = std::nullopt,
                         bool charging = false)
{
    return PowerObservation{
        .mains = mains, .batteryPresent = true, .charging = charging, .percentage = percentage, .level = level};
}

PowerObservation noBattery(Mains mains)
{
    // batteryPresent keeps its default, which the rows below expect to count as no battery.
    return PowerObservation{.mains = mains};
}

}  // namespace

class tst_PowerStatusClassifier final : public QObject {
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
};

void tst_PowerStatusClassifier::classify_data()
{
    QTest::addColumn<PowerObservation>("observation");
    // 1 is on mains, 0 off mains and 255 unknown.
    QTest::addColumn<int>("acLineStatus");
    // 1 is high, 2 low, 4 critical, 8 charging, 128 no battery and 255 unknown; 0 means none of
    // these applies.
    QTest::addColumn<int>("batteryFlag");
    QTest::addColumn<int>("batteryLifePercent");

    // No system battery: 128 whatever else was seen.
    QTest::newRow("desktop on mains") << noBattery(Mains::kOnline) << 1 << 128 << 255;
    QTest::newRow("no battery, off mains") << noBattery(Mains::kOffline) << 0 << 128 << 255;
    QTest::newRow("no battery, mains unknown") << noBattery(Mains::kUnknown) << 255 << 128 << 255;
    // Contradictory input: the missing battery wins, so the 40 % is dropped and 255 reported
    // instead.
    QTest::newRow("no battery but charging seen")
        << PowerObservation{.mains = Mains::kOnline, .charging = true, .percentage = 40} << 1 << 128 << 255;

    // Charging: 8 on mains or not, never combined with a level.
    QTest::newRow("charging on mains") << battery(Mains::kOnline, 57, Level::kNormal, true) << 1 << 8 << 57;
    // The flags are not added up: 8 alone, not 8 + 2 = 10.
    QTest::newRow("charging while low") << battery(Mains::kOnline, 10, Level::kLow, true) << 1 << 8 << 10;
    QTest::newRow("charging, mains said off") << battery(Mains::kOffline, 80, std::nullopt, true) << 0 << 8 << 80;

    // On mains and not charging: 0, even when the level is low.
    QTest::newRow("full on mains") << battery(Mains::kOnline, 100, Level::kHigh) << 1 << 0 << 100;
    QTest::newRow("held below full on mains") << battery(Mains::kOnline, 80) << 1 << 0 << 80;
    // 3 % would be critical (4) off mains.
    QTest::newRow("low but on mains") << battery(Mains::kOnline, 3, Level::kCritical) << 1 << 0 << 3;

    // Off mains, by percentage.
    QTest::newRow("100 %") << battery(Mains::kOffline, 100) << 0 << 1 << 100;
    QTest::newRow("67 % is high") << battery(Mains::kOffline, 67) << 0 << 1 << 67;
    // The limits themselves belong to the middle or milder class: high is above 66, low is below
    // 33 and critical is below 5.
    QTest::newRow("66 % is in between") << battery(Mains::kOffline, 66) << 0 << 0 << 66;
    QTest::newRow("33 % is in between") << battery(Mains::kOffline, 33) << 0 << 0 << 33;
    QTest::newRow("32 % is low") << battery(Mains::kOffline, 32) << 0 << 2 << 32;
    QTest::newRow("5 % is low") << battery(Mains::kOffline, 5) << 0 << 2 << 5;
    QTest::newRow("4 % is critical") << battery(Mains::kOffline, 4) << 0 << 4 << 4;
    QTest::newRow("0 %") << battery(Mains::kOffline, 0) << 0 << 4 << 0;
    // The exact value meets a limit, the rounded one is only shown.
    QTest::newRow("66.4 % is high") << battery(Mains::kOffline, 66.4) << 0 << 1 << 66;
    // Classified as 32.5, which is below 33, yet shown as 33, which by itself would be in between.
    QTest::newRow("32.5 % is low") << battery(Mains::kOffline, 32.5) << 0 << 2 << 33;
    QTest::newRow("4.5 % is critical") << battery(Mains::kOffline, 4.5) << 0 << 4 << 5;

    // Off mains, the source's warning raises the alarm above the percentage's.
    QTest::newRow("warned low at 50 %") << battery(Mains::kOffline, 50, Level::kLow) << 0 << 2 << 50;
    QTest::newRow("warned critical at 50 %") << battery(Mains::kOffline, 50, Level::kCritical) << 0 << 4 << 50;
    // The percentage alone says low (2); the more severe warning takes its place.
    QTest::newRow("warned critical at 20 %") << battery(Mains::kOffline, 20, Level::kCritical) << 0 << 4 << 20;
    // A calm source does not take back what the percentage says, so 20 % stays low.
    QTest::newRow("no warning at 20 %") << battery(Mains::kOffline, 20, Level::kNormal) << 0 << 2 << 20;
    // Nor does a high level lift 50 % out of the middle.
    QTest::newRow("level high, percentage says between") << battery(Mains::kOffline, 50, Level::kHigh) << 0 << 0 << 50;

    // Off mains without a percentage: the level alone.
    QTest::newRow("level high only") << battery(Mains::kOffline, std::nullopt, Level::kHigh) << 0 << 1 << 255;
    QTest::newRow("level normal only") << battery(Mains::kOffline, std::nullopt, Level::kNormal) << 0 << 0 << 255;
    QTest::newRow("level low only") << battery(Mains::kOffline, std::nullopt, Level::kLow) << 0 << 2 << 255;
    QTest::newRow("level critical only") << battery(Mains::kOffline, std::nullopt, Level::kCritical) << 0 << 4 << 255;
    // With neither figure the flag is 255, while a level of kNormal above gives 0: unknown is kept
    // apart from unremarkable.
    QTest::newRow("level not told") << battery(Mains::kOffline, std::nullopt) << 0 << 255 << 255;

    // Mains unknown: the battery's level still tells what there is.
    QTest::newRow("mains unknown, 90 %") << battery(Mains::kUnknown, 90) << 255 << 1 << 90;
    // Unknown mains is treated like off mains for the flag: 90 % gives 1 here, where known mains
    // would give 0.
    QTest::newRow("mains unknown, 50 %") << battery(Mains::kUnknown, 50) << 255 << 0 << 50;
    QTest::newRow("mains unknown, nothing told") << battery(Mains::kUnknown, std::nullopt) << 255 << 255 << 255;
}

void tst_PowerStatusClassifier::classify()
{
    QFETCH(PowerObservation, observation);
    QFETCH(int, acLineStatus);
    QFETCH(int, batteryFlag);
    QFETCH(int, batteryLifePercent);

    const SYSTEM_POWER_STATUS status = PowerStatusClassifier::classify(observation);

    // Compared as int so that both sides have one type and a mismatch is printed as a number.
    QCOMPARE(int(status.ACLineStatus), acLineStatus);
    QCOMPARE(int(status.BatteryFlag), batteryFlag);
    QCOMPARE(int(status.BatteryLifePercent), batteryLifePercent);
    // Times are not known to either reader.
    QCOMPARE(status.BatteryLifeTime, 0xFFFFFFFFu);
    QCOMPARE(status.BatteryFullLifeTime, 0xFFFFFFFFu);
}

// Classification is a plain function of its input, so the tests run without an application object
// or event loop.
QTEST_APPLESS_MAIN(tst_PowerStatusClassifier)
#include "tst_powerstatusclassifier.moc"
