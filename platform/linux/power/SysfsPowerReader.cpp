#include "platform/linux/power/SysfsPowerReader.h"

#include <algorithm>
#include <utility>

#include <QFile>

namespace platform {

namespace {

// Attributes are one short line; anything longer is not one of them.
constexpr qint64 kMaxAttributeBytes = 64;

std::optional<QString> attribute(const QDir& entry, const char* name)
{
    QFile file(entry.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.read(kMaxAttributeBytes)).trimmed();
}

std::optional<qint64> numberAttribute(const QDir& entry, const char* name)
{
    const std::optional<QString> text = attribute(entry, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<PowerObservation::ChargeLevel> chargeLevelFrom(const QString& text)
{
    using Level = PowerObservation::ChargeLevel;
    if (text == u"Critical")
        return Level::kCritical;
    if (text == u"Low")
        return Level::kLow;
    if (text == u"Normal")
        return Level::kNormal;
    if (text == u"High" || text == u"Full")
        return Level::kHigh;
    return std::nullopt;
}

bool isCharger(const QString& type)
{
    // USB chargers come as USB, USB_C, USB_PD and more.
    return type == u"Mains" || type.startsWith(u"USB");
}

}  // namespace

SysfsPowerReader::SysfsPowerReader(QString root) : m_root(std::move(root)) {}

std::optional<PowerObservation> SysfsPowerReader::read() const
{
    const QDir root(m_root);
    if (!root.exists() || !root.isReadable())
        return std::nullopt;

    std::vector<Supply> supplies;
    std::vector<Battery> batteries;
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QDir entry(root.filePath(name));
        // A peripheral's own supply, such as a wireless mouse's battery.
        if (attribute(entry, "scope") == u"Device")
            continue;
        const QString type = attribute(entry, "type").value_or(QString());
        if (isCharger(type)) {
            supplies.push_back(readSupply(entry));
        } else if (type == u"Battery") {
            if (std::optional<Battery> battery = readBattery(entry))
                batteries.push_back(*battery);
        }
    }

    PowerObservation observation;
    observation.batteryPresent = !batteries.empty();
    observation.mains = mainsFrom(supplies, batteries);
    combine(batteries, observation);
    return observation;
}

SysfsPowerReader::Supply SysfsPowerReader::readSupply(const QDir& entry)
{
    // 1 is a fixed supply, 2 a programmable one (USB PD); both power the machine.
    const std::optional<qint64> online = numberAttribute(entry, "online");
    if (!online || *online < 0)
        return Supply::kUnreadable;
    return *online > 0 ? Supply::kOnline : Supply::kOffline;
}

std::optional<SysfsPowerReader::Battery> SysfsPowerReader::readBattery(const QDir& entry)
{
    // An empty bay of a second battery stays listed with present 0.
    if (numberAttribute(entry, "present") == 0)
        return std::nullopt;

    Battery battery;
    battery.charging = attribute(entry, "status") == u"Charging";
    const std::optional<qint64> capacity = numberAttribute(entry, "capacity");
    if (capacity && *capacity >= 0 && *capacity <= 100)
        battery.percentage = static_cast<double>(*capacity);
    if (const std::optional<QString> level = attribute(entry, "capacity_level"))
        battery.level = chargeLevelFrom(*level);
    battery.energyNow = numberAttribute(entry, "energy_now");
    battery.energyFull = numberAttribute(entry, "energy_full");
    return battery;
}

PowerObservation::Mains SysfsPowerReader::mainsFrom(const std::vector<Supply>& supplies,
                                                    const std::vector<Battery>& batteries)
{
    using Mains = PowerObservation::Mains;
    if (std::ranges::find(supplies, Supply::kOnline) != supplies.end())
        return Mains::kOnline;
    // Desktops often list no mains supply at all; without a battery the
    // machine can only be running on mains.
    if (supplies.empty() && batteries.empty())
        return Mains::kOnline;
    if (!supplies.empty() && std::ranges::find(supplies, Supply::kUnreadable) == supplies.end())
        return Mains::kOffline;
    // The chargers tell nothing; a battery that charges is fed from outside.
    return std::ranges::any_of(batteries, &Battery::charging) ? Mains::kOnline : Mains::kUnknown;
}

void SysfsPowerReader::combine(const std::vector<Battery>& batteries, PowerObservation& observation)
{
    if (batteries.empty())
        return;
    observation.charging = std::ranges::any_of(batteries, &Battery::charging);
    observation.percentage = combinedPercentage(batteries);
    // The machine runs until its last battery is empty, so the fullest
    // battery's own level speaks for the machine.
    for (const Battery& battery : batteries) {
        if (battery.level && (!observation.level || *battery.level > *observation.level))
            observation.level = battery.level;
    }
}

// Two batteries of different sizes count by the energy they hold when both say
// it; otherwise each battery's percentage counts the same. A battery that tells
// neither leaves the machine's percentage unknown rather than guessed.
std::optional<double> SysfsPowerReader::combinedPercentage(const std::vector<Battery>& batteries)
{
    if (batteries.size() == 1)
        return batteries.front().percentage;

    const bool allTellEnergy = std::ranges::all_of(batteries, [](const Battery& battery) {
        return battery.energyNow && battery.energyFull && *battery.energyNow >= 0 && *battery.energyFull > 0;
    });
    if (allTellEnergy) {
        double now = 0;
        double full = 0;
        for (const Battery& battery : batteries) {
            now += static_cast<double>(*battery.energyNow);
            full += static_cast<double>(*battery.energyFull);
        }
        return std::clamp(100.0 * now / full, 0.0, 100.0);
    }

    if (!std::ranges::all_of(batteries, [](const Battery& battery) { return battery.percentage.has_value(); }))
        return std::nullopt;
    double sum = 0;
    for (const Battery& battery : batteries)
        sum += *battery.percentage;
    return sum / static_cast<double>(batteries.size());
}

}  // namespace platform
