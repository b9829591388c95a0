#include "tests/power/UPowerMock.h"

#include <QDBusVariant>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/UPower");

}  // namespace

UPowerMock::UPowerMock(const PrivateBus& bus)
    : DbusMockTemplate(bus, QStringLiteral("upower"), QStringLiteral("org.freedesktop.UPower"))
{
}

bool UPowerMock::setDisplayDevice(uint type, uint state, double percentage, bool isPresent, uint warningLevel)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, kPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                          QStringLiteral("SetupDisplayDevice"));
    // Type, state, percentage, energy, energy full, energy rate, time to empty,
    // time to full, present, icon name, warning level.
    message << type << state << percentage << percentage << 100.0 << 0.0 << qint64(0) << qint64(0) << isPresent
            << QString() << warningLevel;
    return call(message);
}

bool UPowerMock::setOnBattery(bool onBattery)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    message << m_service << QStringLiteral("OnBattery") << QVariant::fromValue(QDBusVariant(onBattery));
    return call(message);
}
