#pragma once
#include <optional>
#include <utility>

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QString>
#include <QVariantMap>

#include "platform/linux/power/PowerObservation.h"

namespace platform {

// Reads the power status from the UPower daemon: whether the machine runs on
// battery, and its display device, which stands for the machine's batteries.
class UPowerReader {
public:
    // What the daemon and its display device say, as GetAll gives it.
    struct Properties {
        QVariantMap daemon;
        QVariantMap displayDevice;
    };

    explicit UPowerReader(QDBusConnection bus);

    // Nothing when UPower does not answer, answers with an error or takes too long.
    std::optional<Properties> readProperties();

    // Nothing when the answers are in types UPower does not use.
    static std::optional<PowerObservation> observationFrom(const QVariantMap& daemon, const QVariantMap& displayDevice);

    // The calls a read is made of, for asking without waiting; each gives up
    // within the same bound.
    QDBusPendingCall askDaemonProperties() const;
    QDBusPendingCall askDisplayDeviceProperties(const QString& path) const;

    // The path the display device is read at: where the daemon said it is, else
    // where UPower keeps it.
    QString displayDevicePath() const;
    // Nothing: back to where UPower keeps it, asked for if it is not there.
    void setDisplayDevicePath(std::optional<QString> path) { m_displayDevicePath = std::move(path); }

private:
    QDBusPendingCall askDisplayDevicePath() const;
    QDBusPendingCall askAllProperties(const QString& path, const QString& interface) const;

    std::optional<Properties> readWithDisplayDeviceAsked(QDBusPendingReply<QVariantMap>& daemon);

    QDBusConnection m_bus;
    // UPower keeps its display device at one path for its lifetime; a daemon
    // that has it elsewhere is asked, and asked again when the device's
    // properties could not be read.
    std::optional<QString> m_displayDevicePath;
};

}  // namespace platform
