/*
 * Checks how a directory laid out like the kernel's power_supply class becomes one
 * PowerObservation. Each row describes its supplies as nested maps, writeTree() turns them into
 * files under a fresh temporary root, and a reader made for that root reads them once. The whole
 * observation is compared, so a row also pins down the fields it leaves at their defaults. The
 * last test separates a root that cannot be listed, which gives no observation, from an empty one,
 * which does.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/power/SysfsPowerReader.h"
#include "tests/power/PowerObservationText.h"

using platform::PowerObservation;
using platform::SysfsPowerReader;
using Mains = PowerObservation::Mains;
using Level = PowerObservation::ChargeLevel;

// Entry name -> attribute name -> file content, as the kernel lays it out.
using Supplies = QMap<QString, QMap<QString, QString>>;

namespace {

// Takes the value as text, so that a row can also write something that is no number.
QMap<QString, QString> mains(const QString& online)
{
    return {{"type", "Mains"}, {"online", online}};
}

// Writes neither scope nor present: a battery lacking both has to count as the machine's own and
// as present.
QMap<QString, QString> battery(const QString& status, const QString& capacity, const QString& level)
{
    return {{"type", "Battery"}, {"status", status}, {"capacity", capacity}, {"capacity_level", level}};
}

// Works on its own copy of the map, so calls can be nested; a name already there gets the new
// value.
QMap<QString, QString> with(QMap<QString, QString> attributes, const QString& name, const QString& value)
{
    attributes.insert(name, value);
    return attributes;
}

// Stops at the first failure. Without supplies it writes nothing and succeeds, which leaves the
// root empty but listable.
bool writeTree(const QString& root, const Supplies& supplies)
{
    for (auto entry = supplies.cbegin(); entry != supplies.cend(); ++entry) {
        const QDir dir(root + u'/' + entry.key());
        if (!dir.mkpath(QStringLiteral(".")))
            return false;
        for (auto attribute = entry->cbegin(); attribute != entry->cend(); ++attribute) {
            // The file closes at the end of each pass, so its text is written out before the
            // reader opens it.
            QFile file(dir.filePath(attribute.key()));
            // The kernel ends each value with a newline.
            if (!file.open(QIODevice::WriteOnly) || file.write(attribute.value().toUtf8() + '\n') < 0)
                return false;
        }
    }
    return true;
}

}  // namespace

class tst_SysfsPowerReader final : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void failsWhenTheRootCannotBeListed();
};

void tst_SysfsPowerReader::reads_data()
{
    // clang-format off
    QTest::addColumn<Supplies>("supplies");
    QTest::addColumn<PowerObservation>("expected");

    // For rows with a battery of the machine's own. Rows without one build a PowerObservation from
    // mains alone and rely on its defaults for the rest.
    const auto laptop = [](Mains mainsState, bool charging, std::optional<double> percentage,
                           std::optional<Level> level) {
        return PowerObservation{
            .mains = mainsState, .batteryPresent = true, .charging = charging, .percentage = percentage, .level = level};
    };

    QTest::newRow("laptop charging") << Supplies{{"AC", mains("1")}, {"BAT0", battery("Charging", "57", "Normal")}}
                                     << laptop(Mains::kOnline, true, 57, Level::kNormal);
    QTest::newRow("discharging, high") << Supplies{{"AC", mains("0")}, {"BAT0", battery("Discharging", "80", "High")}}
                                       << laptop(Mains::kOffline, false, 80, Level::kHigh);
    QTest::newRow("discharging, in between")
        << Supplies{{"AC", mains("0")}, {"BAT0", battery("Discharging", "50", "Normal")}}
        << laptop(Mains::kOffline, false, 50, Level::kNormal);
    QTest::newRow("discharging, low") << Supplies{{"AC", mains("0")}, {"BAT0", battery("Discharging", "20", "Low")}}
                                      << laptop(Mains::kOffline, false, 20, Level::kLow);
    QTest::newRow("discharging, critical")
        << Supplies{{"AC", mains("0")}, {"BAT0", battery("Discharging", "3", "Critical")}}
        << laptop(Mains::kOffline, false, 3, Level::kCritical);
    // Full has no level of its own and counts as kHigh; a full battery is not a charging one.
    QTest::newRow("full on mains") << Supplies{{"AC", mains("1")}, {"BAT0", battery("Full", "100", "Full")}}
                                   << laptop(Mains::kOnline, false, 100, Level::kHigh);
    QTest::newRow("held by a charge threshold")
        << Supplies{{"AC", mains("1")}, {"BAT0", battery("Not charging", "80", "Normal")}}
        << laptop(Mains::kOnline, false, 80, Level::kNormal);

    QTest::newRow("desktop with a mains entry") << Supplies{{"AC", mains("1")}}
                                                << PowerObservation{.mains = Mains::kOnline};
    // With no battery found the machine can only be running on mains, so an empty class reads as
    // kOnline, not as unknown or as a failure.
    QTest::newRow("nothing at all") << Supplies{} << PowerObservation{.mains = Mains::kOnline};
    QTest::newRow("a mouse battery only")
        << Supplies{{"hidpp_battery_0", with(battery("Discharging", "10", "Low"), "scope", "Device")}}
        << PowerObservation{.mains = Mains::kOnline};
    // The scope System counts like no scope at all. The mouse's 2 %, its charging and its critical
    // level must all stay out of the result.
    QTest::newRow("a mouse battery beside the laptop's")
        << Supplies{{"AC", mains("0")},
                    {"BAT0", with(battery("Discharging", "90", "High"), "scope", "System")},
                    {"hidpp_battery_0", with(battery("Charging", "2", "Critical"), "scope", "Device")}}
        << laptop(Mains::kOffline, false, 90, Level::kHigh);
    // A discharging battery alone does not tell whether a charger is there, hence kUnknown.
    QTest::newRow("a battery and no charger entry")
        << Supplies{{"BAT0", battery("Discharging", "60", "Normal")}} << laptop(Mains::kUnknown, false, 60, Level::kNormal);
    // Something feeds a battery that charges, whether a charger is listed or not.
    QTest::newRow("charging and no charger entry")
        << Supplies{{"BAT0", battery("Charging", "60", "Normal")}} << laptop(Mains::kOnline, true, 60, Level::kNormal);
    QTest::newRow("charging, the charger unreadable")
        << Supplies{{"AC", mains("yes")}, {"BAT0", battery("Charging", "60", "Normal")}}
        << laptop(Mains::kOnline, true, 60, Level::kNormal);
    // A charger that clearly says offline outweighs the charging battery; only a missing or
    // unreadable one lets charging stand for mains.
    QTest::newRow("charging, the charger said offline")
        << Supplies{{"AC", mains("0")}, {"BAT0", battery("Charging", "60", "Normal")}}
        << laptop(Mains::kOffline, true, 60, Level::kNormal);
    // An online value of 2 counts as online too. The row above shows that charging does not
    // override an offline AC entry, so it is the USB supply that makes this one kOnline.
    QTest::newRow("USB-C charger online, mains off")
        << Supplies{{"AC", mains("0")},
                    {"ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "2"}}},
                    {"BAT0", battery("Charging", "40", "Normal")}}
        << laptop(Mains::kOnline, true, 40, Level::kNormal);
    // A battery held at a threshold does not charge: only the supply's type tells mains.
    QTest::newRow("USB PD charger online, battery held at a threshold")
        << Supplies{{"ucsi-source-psy-USBC000:001", {{"type", "USB_PD"}, {"online", "1"}}},
                    {"BAT0", battery("Not charging", "80", "Normal")}}
        << laptop(Mains::kOnline, false, 80, Level::kNormal);
    // An entry whose type cannot be told is passed over and does not make the whole read fail.
    QTest::newRow("an entry without a type") << Supplies{{"AC", mains("1")}, {"odd", {{"online", "0"}}}}
                                             << PowerObservation{.mains = Mains::kOnline};

    // Each attribute fails for itself: the battery stays present, while mains, percentage and
    // level become unknown and charging is false.
    QTest::newRow("garbage values")
        << Supplies{{"AC", mains("yes")}, {"BAT0", battery("Exploding", "lots", "Meh")}}
        << laptop(Mains::kUnknown, false, std::nullopt, std::nullopt);
    // 250 is dropped, not cut down to 100.
    QTest::newRow("capacity out of range")
        << Supplies{{"AC", mains("0")}, {"BAT0", battery("Discharging", "250", "Unknown")}}
        << laptop(Mains::kOffline, false, std::nullopt, std::nullopt);
    // The type alone is enough for a battery to count as present.
    QTest::newRow("battery attributes missing") << Supplies{{"AC", mains("0")}, {"BAT0", {{"type", "Battery"}}}}
                                                << laptop(Mains::kOffline, false, std::nullopt, std::nullopt);

    // The energies are summed first: (40000000 + 4000000) / (50000000 + 20000000) is 44 / 70,
    // about 62.9 %, where the mean of the capacities would give 50. One charging battery makes the
    // whole charging, and the better of the two levels, Normal over Low, is kept.
    QTest::newRow("two batteries, by energy")
        << Supplies{{"AC", mains("1")},
                    {"BAT0", with(with(battery("Discharging", "80", "Normal"), "energy_now", "40000000"), "energy_full",
                                  "50000000")},
                    {"BAT1", with(with(battery("Charging", "20", "Low"), "energy_now", "4000000"), "energy_full",
                                  "20000000")}}
        << laptop(Mains::kOnline, true, 100.0 * 44 / 70, Level::kNormal);
    // Without energies the mean of the capacities is taken: (80 + 31) / 2 = 55.5. High wins over
    // Low.
    QTest::newRow("two batteries, by capacity")
        << Supplies{{"AC", mains("0")},
                    {"BAT0", battery("Discharging", "80", "High")},
                    {"BAT1", battery("Discharging", "31", "Low")}}
        << laptop(Mains::kOffline, false, 55.5, Level::kHigh);
    // One missing capacity makes the total unknown, since 80 would speak for one battery only. The
    // unknown level is skipped, which leaves Low.
    QTest::newRow("two batteries, one tells no capacity")
        << Supplies{{"AC", mains("0")},
                    {"BAT0", battery("Discharging", "80", "Unknown")},
                    {"BAT1", battery("Discharging", "", "Low")}}
        << laptop(Mains::kOffline, false, std::nullopt, Level::kLow);
    // A battery that says it is not present is left out altogether; otherwise its missing capacity
    // would make the percentage unknown, as in the row above.
    QTest::newRow("an empty second bay")
        << Supplies{{"AC", mains("0")},
                    {"BAT0", battery("Discharging", "30", "Low")},
                    {"BAT1", {{"type", "Battery"}, {"present", "0"}}}}
        << laptop(Mains::kOffline, false, 30, Level::kLow);
    // clang-format on
}

void tst_SysfsPowerReader::reads()
{
    QFETCH(Supplies, supplies);
    QFETCH(PowerObservation, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(writeTree(root.path(), supplies));

    const std::optional<PowerObservation> observation = SysfsPowerReader(root.path()).read();

    // Even the rows with garbage must give an observation; this also guards the dereference below.
    QVERIFY(observation);
    QCOMPARE(*observation, expected);
}

void tst_SysfsPowerReader::failsWhenTheRootCannotBeListed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("power_supply"));
    // Opening for writing creates the file, so the second check meets a path that exists but is no
    // directory.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QVERIFY(!SysfsPowerReader(dir.filePath("missing")).read());
    QVERIFY(!SysfsPowerReader(file.fileName()).read());
}

// The reader is called directly and needs no event loop, so no application object is made.
QTEST_APPLESS_MAIN(tst_SysfsPowerReader)
#include "tst_sysfspowerreader.moc"
