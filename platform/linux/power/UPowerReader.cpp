/*
 * Sends the calls for the daemon's and the display device's properties before waiting on either,
 * and turns the two maps into one observation. readProperties() blocks until the replies are in or
 * time out, while observationFrom() works on maps from whatever source. The state kept between
 * reads is m_displayDevicePath: empty stands for the usual path, and another path is remembered
 * after a read there has succeeded.
 */
#include "platform/linux/power/UPowerReader.h"

#include <utility>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>

#include "platform/linux/dbus/UPowerNames.h"

namespace platform {

namespace {

// A daemon that hangs must not hang the program; sysfs answers in its place.
constexpr int kCallTimeoutMs = 3000;

// Values of the device's Type, State and WarningLevel properties.
constexpr uint kTypeBattery = 2;
constexpr uint kStateCharging = 1;
constexpr uint kWarningNone = 1;
constexpr uint kWarningDischarging = 2;
constexpr uint kWarningLow = 3;
constexpr uint kWarningCritical = 4;
constexpr uint kWarningAction = 5;

template <typename T>
std::optional<T> typedValue(const QVariantMap& properties, const char* name)
{
    const auto found = properties.constFind(QString::fromLatin1(name));
    // A value of another type counts as missing. value<T>() would convert it, or give 0 or false
    // where it cannot, and that would pass for something UPower said.
    if (found == properties.constEnd() || found->metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return found->value<T>();
}

std::optional<PowerObservation::ChargeLevel> chargeLevelFrom(uint warningLevel)
{
    using Level = PowerObservation::ChargeLevel;
    // kHigh never comes from here, so a high battery is told by its percentage alone. A low
    // warning at 50 percent still gives kLow, which the classifier heeds before the percentage. An
    // unknown number gives nothing and leaves the percentage to decide.
    switch (warningLevel) {
    case kWarningNone:
    case kWarningDischarging:
        return Level::kNormal;
    case kWarningLow:
        return Level::kLow;
    case kWarningCritical:
    case kWarningAction:
        return Level::kCritical;
    default:
        return std::nullopt;
    }
}

}  // namespace

UPowerReader::UPowerReader(QDBusConnection bus) : m_bus(std::move(bus)) {}

QString UPowerReader::displayDevicePath() const
{
    return m_displayDevicePath.value_or(upower::kDisplayDevicePath);
}

// The daemon's and the display device's properties are asked for together, so
// a read waits on UPower once; only a daemon that keeps its display device
// elsewhere is asked where, once.
std::optional<UPowerReader::Properties> UPowerReader::readProperties()
{
    if (!m_bus.isConnected())
        return std::nullopt;
    QDBusPendingReply<QVariantMap> daemon = askDaemonProperties();
    QDBusPendingReply<QVariantMap> device = askDisplayDeviceProperties(displayDevicePath());
    // The device's reply comes first because its failure decides whether the path must be asked
    // for. The daemon's call is already under way meanwhile.
    device.waitForFinished();
    if (!device.isValid()) {
        if (!m_displayDevicePath)
            return readWithDisplayDeviceAsked(daemon);
        // The remembered path no longer answers. This read still ends in nothing below, and the
        // next one starts from the usual path.
        m_displayDevicePath.reset();
    }
    daemon.waitForFinished();
    if (!daemon.isValid() || !device.isValid())
        return std::nullopt;
    return Properties{daemon.value(), device.value()};
}

std::optional<UPowerReader::Properties> UPowerReader::readWithDisplayDeviceAsked(QDBusPendingReply<QVariantMap>& daemon)
{
    QDBusPendingReply<QDBusObjectPath> path = askDisplayDevicePath();
    path.waitForFinished();
    // The usual path has just failed, so being told the same path again gives no reason for a
    // second try.
    if (!path.isValid() || path.value().path() == upower::kDisplayDevicePath)
        return std::nullopt;
    QDBusPendingReply<QVariantMap> device = askDisplayDeviceProperties(path.value().path());
    device.waitForFinished();
    daemon.waitForFinished();
    if (!daemon.isValid() || !device.isValid())
        return std::nullopt;
    // Remembered only after both replies proved valid, so a path that failed is not tried first
    // next time.
    m_displayDevicePath = path.value().path();
    return Properties{daemon.value(), device.value()};
}

std::optional<PowerObservation> UPowerReader::observationFrom(const QVariantMap& daemon,
                                                              const QVariantMap& displayDevice)
{
    const std::optional<bool> onBattery = typedValue<bool>(daemon, "OnBattery");
    const std::optional<uint> type = typedValue<uint>(displayDevice, "Type");
    const std::optional<uint> state = typedValue<uint>(displayDevice, "State");
    const std::optional<double> percentage = typedValue<double>(displayDevice, "Percentage");
    const std::optional<uint> warningLevel = typedValue<uint>(displayDevice, "WarningLevel");
    const std::optional<bool> isPresent = typedValue<bool>(displayDevice, "IsPresent");
    // All six are required, even without a battery. UPowerStatusModel may hold a map built from
    // change signals alone, with just the changed properties in it, and such a map must not pass
    // for a whole status.
    if (!onBattery || !type || !state || !percentage || !warningLevel || !isPresent)
        return std::nullopt;

    PowerObservation observation;
    observation.mains = *onBattery ? PowerObservation::Mains::kOffline : PowerObservation::Mains::kOnline;
    // The display device is a UPS on a desktop that has one; only the
    // machine's own battery counts, as with sysfs.
    observation.batteryPresent = *isPresent && *type == kTypeBattery;
    if (!observation.batteryPresent)
        return observation;
    observation.charging = *state == kStateCharging;
    // A percentage out of range, or NaN, which fails both comparisons, is left unset; the rest of
    // the observation still counts.
    if (*percentage >= 0.0 && *percentage <= 100.0)
        observation.percentage = *percentage;
    observation.level = chargeLevelFrom(*warningLevel);
    return observation;
}

QDBusPendingCall UPowerReader::askDisplayDevicePath() const
{
    return m_bus.asyncCall(QDBusMessage::createMethodCall(upower::kService, upower::kDaemonPath,
                                                          upower::kDaemonInterface, QStringLiteral("GetDisplayDevice")),
                           kCallTimeoutMs);
}

QDBusPendingCall UPowerReader::askDaemonProperties() const
{
    return askAllProperties(upower::kDaemonPath, upower::kDaemonInterface);
}

QDBusPendingCall UPowerReader::askDisplayDeviceProperties(const QString& path) const
{
    return askAllProperties(path, upower::kDeviceInterface);
}

QDBusPendingCall UPowerReader::askAllProperties(const QString& path, const QString& interface) const
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(upower::kService, path, upower::kPropertiesInterface, QStringLiteral("GetAll"));
    call << interface;
    // Returns at once. After the timeout the call finishes with an error, which ends a
    // waitForFinished() on it and makes the reply invalid.
    return m_bus.asyncCall(call, kCallTimeoutMs);
}

}  // namespace platform
