#pragma once
#include <optional>
#include <vector>

#include <QDir>
#include <QString>

#include "platform/linux/power/PowerObservation.h"

namespace platform {

// Reads the kernel's power supply class (/sys/class/power_supply): the mains
// and USB chargers and the machine's own batteries.
class SysfsPowerReader {
public:
    explicit SysfsPowerReader(QString root);

    // Nothing when the root cannot be listed.
    std::optional<PowerObservation> read() const;

private:
    struct Battery {
        bool charging = false;
        std::optional<double> percentage;
        std::optional<PowerObservation::ChargeLevel> level;
        std::optional<qint64> energyNow;
        std::optional<qint64> energyFull;
    };
    enum class Supply { kOnline, kOffline, kUnreadable };

    static Supply readSupply(const QDir& entry);
    static std::optional<Battery> readBattery(const QDir& entry);
    static PowerObservation::Mains mainsFrom(const std::vector<Supply>& supplies,
                                             const std::vector<Battery>& batteries);
    static void combine(const std::vector<Battery>& batteries, PowerObservation& observation);
    static std::optional<double> combinedPercentage(const std::vector<Battery>& batteries);

    QString m_root;
};

}  // namespace platform
