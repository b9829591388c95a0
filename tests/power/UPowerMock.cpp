/*
 * Drives a mocked UPower service over D-Bus, so that tests can set battery and mains state and
 * shape how the service answers. Each method builds one or more calls to the mock's control
 * interface or the standard properties interface and returns whether they went through. State and
 * replaced methods live in the mock process, so they last beyond the call that set them.
 */
#include "tests/power/UPowerMock.h"

#include <QDBusVariant>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/UPower");
const QString kDisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kDevicesPath = QStringLiteral("/org/freedesktop/UPower/devices/");

}  // namespace

UPowerMock::UPowerMock(const PrivateBus& bus)
    : DbusMockTemplate(bus, QStringLiteral("upower"), QStringLiteral("org.freedesktop.UPower"))
{
}

// The percentage is sent as the energy too, against a full energy of 100, so the two agree: 40
// percent reads as 40 of 100. The argument types must fit the mock's D-Bus signature, hence the
// explicit qint64 zeros.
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

bool UPowerMock::answerDisplayDeviceAfter(int delayMs)
{
    // Dividing by 1000.0 keeps fractions of a second: 250 ms becomes "time.sleep(0.25); ", put in
    // front of the Python code of each replaced method.
    const QString sleep = QStringLiteral("time.sleep(%1); ").arg(delayMs / 1000.0);
    const auto overriding = [&](const QString& path, const QString& interface, const QString& method,
                                const QString& inSignature, const QString& outSignature, const QString& code) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            m_service, path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"));
        message << interface << method << inSignature << outSignature << sleep + code;
        return call(message);
    };
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    // Both ways of reading the properties are slowed, and so is the lookup of the device's path.
    // The replacements still answer from the mock's own property maps, so values set before or
    // later show up, only late.
    return overriding(kDisplayDevicePath, properties, QStringLiteral("GetAll"), QStringLiteral("s"),
                      QStringLiteral("a{sv}"), QStringLiteral("ret = self.props[args[0]]"))
        && overriding(kDisplayDevicePath, properties, QStringLiteral("Get"), QStringLiteral("ss"), QStringLiteral("v"),
                      QStringLiteral("ret = self.props[args[0]][args[1]]"))
        && overriding(kPath, m_service, QStringLiteral("GetDisplayDevice"), QString(), QStringLiteral("o"),
                      QStringLiteral("ret = dbus.ObjectPath('%1')").arg(kDisplayDevicePath));
}

bool UPowerMock::unplugWhileAnswering()
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, kPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                          QStringLiteral("AddMethod"));
    // The reply is copied with dict() before Set runs. Without the copy it would be the live map
    // and already show OnBattery as true; this way the caller gets the old value although the
    // property has changed. It happens on each GetAll on this path.
    message << QStringLiteral("org.freedesktop.DBus.Properties") << QStringLiteral("GetAll") << QStringLiteral("s")
            << QStringLiteral("a{sv}")
            << QStringLiteral(
                   "ret = dict(self.props[args[0]]); "
                   "self.Set('%1', 'OnBattery', dbus.Boolean(True))")
                   .arg(m_service);
    return call(message);
}

bool UPowerMock::setOnBattery(bool onBattery)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Set takes its value as a D-Bus variant, so the bool is wrapped; a bare one would go out with
    // another signature.
    message << m_service << QStringLiteral("OnBattery") << QVariant::fromValue(QDBusVariant(onBattery));
    return call(message);
}

bool UPowerMock::addDischargingDevice(const QString& name, double percentage)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, kPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                          QStringLiteral("AddDischargingBattery"));
    // The name serves as both device name and model name, and 3600 is the seconds until empty.
    message << name << name << percentage << qint64(3600);
    return call(message);
}

// The name must be one given to addDischargingDevice, since it forms the last part of the object
// path: BAT1 leads to /org/freedesktop/UPower/devices/BAT1.
bool UPowerMock::setDevicePercentage(const QString& name, double percentage)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, kDevicesPath + name, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    message << m_service + QStringLiteral(".Device") << QStringLiteral("Percentage")
            << QVariant::fromValue(QDBusVariant(percentage));
    return call(message);
}
