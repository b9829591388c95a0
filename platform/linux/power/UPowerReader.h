#pragma once
#include <optional>

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QVariantMap>

#include "platform/linux/power/PowerObservation.h"

namespace platform {

// Reads the power status from the UPower daemon: whether the machine runs on
// battery, and its display device, which stands for the machine's batteries.
class UPowerReader {
public:
    explicit UPowerReader(QDBusConnection bus);

    // Nothing when UPower does not answer, answers with an error, takes too
    // long or answers in types it does not use.
    std::optional<PowerObservation> read();

    // The daemon's and the display device's properties, as GetAll gives them.
    static std::optional<PowerObservation> observationFrom(const QVariantMap& daemon, const QVariantMap& displayDevice);

private:
    QDBusPendingCall askDisplayDevicePath() const;
    QDBusPendingCall askAllProperties(const QString& path, const QString& interface) const;

    QDBusConnection m_bus;
    // UPower names its display device once for its lifetime; asked again when the
    // device's properties could not be read.
    std::optional<QString> m_displayDevicePath;
};

}  // namespace platform
