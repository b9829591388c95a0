/*
 * Changes what python-dbusmock's upower template serves, by sending calls to the mock on the
 * private bus. Values are changed through the template's setup methods or the standard Properties
 * interface, while timing and order are changed by replacing methods with Python bodies. Those
 * replacements stay in force for later calls. A method that sends several messages stops at the
 * first failure and does not undo the earlier ones.
 */
#include "tests/dbus/UPowerMock.h"

#include <QDBusArgument>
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

// The energy is given the same number as the percentage against a full energy of 100, so the two
// agree: 57 % is 57 of 100. The rate and both times are zero.
bool UPowerMock::setDisplayDevice(uint type, uint state, double percentage, bool isPresent, uint warningLevel)
{
    QDBusMessage message = mockMessage(kPath, QStringLiteral("SetupDisplayDevice"));
    // Type, state, percentage, energy, energy full, energy rate, time to empty,
    // time to full, present, icon name, warning level.
    message << type << state << percentage << percentage << 100.0 << 0.0 << qint64(0) << qint64(0) << isPresent
            << QString() << warningLevel;
    return call(message);
}

bool UPowerMock::answerDisplayDeviceAfter(int delayMs)
{
    // The mock's Python sleeps in seconds, so 250 ms becomes "time.sleep(0.25); ", put in front of
    // each body below.
    const QString sleep = QStringLiteral("time.sleep(%1); ").arg(delayMs / 1000.0);
    // Replaces one method on the object at path with a body that sleeps first. AddMethod takes the
    // interface, name, input signature, output signature and code in this order.
    const auto overriding = [&](const QString& path, const QString& interface, const QString& method,
                                const QString& inSignature, const QString& outSignature, const QString& code) {
        QDBusMessage message = mockMessage(path, QStringLiteral("AddMethod"));
        message << interface << method << inSignature << outSignature << sleep + code;
        return call(message);
    };
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    // A client may read the properties together or singly, so GetAll and Get both need the delay,
    // as does the lookup of the path. The properties are read after the sleep, so the answer holds
    // the values of that moment.
    return overriding(kDisplayDevicePath, properties, QStringLiteral("GetAll"), QStringLiteral("s"),
                      QStringLiteral("a{sv}"), QStringLiteral("ret = self.props[args[0]]"))
        && overriding(kDisplayDevicePath, properties, QStringLiteral("Get"), QStringLiteral("ss"), QStringLiteral("v"),
                      QStringLiteral("ret = self.props[args[0]][args[1]]"))
        && overriding(kPath, m_service, QStringLiteral("GetDisplayDevice"), QString(), QStringLiteral("o"),
                      QStringLiteral("ret = dbus.ObjectPath('%1')").arg(kDisplayDevicePath));
}

bool UPowerMock::unplugWhileAnswering()
{
    // The body copies the properties before it sets OnBattery. Without dict() the answer would
    // refer to the same dictionary and already carry the new value, and the stale answer after a
    // newer signal would be lost. Only GetAll on the daemon's main object is replaced.
    QDBusMessage message = mockMessage(kPath, QStringLiteral("AddMethod"));
    message << QStringLiteral("org.freedesktop.DBus.Properties") << QStringLiteral("GetAll") << QStringLiteral("s")
            << QStringLiteral("a{sv}")
            << QStringLiteral(
                   "ret = dict(self.props[args[0]]); "
                   "self.Set('%1', 'OnBattery', dbus.Boolean(True))")
                   .arg(m_service);
    return call(message);
}

bool UPowerMock::moveDisplayDevice(const QString& name)
{
    // The name becomes the last element of an object path, so it may hold only letters, digits and
    // underscores.
    const QString path = QStringLiteral("/org/freedesktop/UPower/devices/") + name;
    QDBusMessage remove = mockMessage(kPath, QStringLiteral("RemoveObject"));
    remove << kDisplayDevicePath;
    // The name is followed by the model, the percentage and the seconds until full.
    QDBusMessage add = mockMessage(kPath, QStringLiteral("AddChargingBattery"));
    add << name << QStringLiteral("Battery") << 57.0 << qint64(1800);
    // The template's batteries have no warning level of their own.
    QDBusMessage warning = mockMessage(path, QStringLiteral("AddProperty"));
    warning << QStringLiteral("org.freedesktop.UPower.Device") << QStringLiteral("WarningLevel")
            << QVariant::fromValue(QDBusVariant(upower::kWarningNone));
    QDBusMessage named = mockMessage(kPath, QStringLiteral("AddMethod"));
    named << m_service << QStringLiteral("GetDisplayDevice") << QString() << QStringLiteral("o")
          << QStringLiteral("ret = dbus.ObjectPath('%1')").arg(path);
    // The order matters: the warning level is added to an object that must exist by then, and
    // GetDisplayDevice names the new path only once the device there is complete.
    return call(remove) && call(add) && call(warning) && call(named);
}

// Counts the entries in the mock's log for GetDisplayDevice on the main object. Zero means that
// nobody asked, which is why a failed request gives -1 instead.
int UPowerMock::displayDevicePathCalls()
{
    QDBusMessage message = mockMessage(kPath, QStringLiteral("GetMethodCalls"));
    message << QStringLiteral("GetDisplayDevice");
    const QDBusMessage reply = ask(message);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return -1;
    const QDBusArgument calls = reply.arguments().constFirst().value<QDBusArgument>();
    int count = 0;
    calls.beginArray();
    while (!calls.atEnd()) {
        calls.beginStructure();
        quint64 time = 0;
        QVariantList arguments;
        // Each entry is a time and a list of arguments. Both must be read to get through the
        // structure, though only the number of entries is used.
        calls >> time >> arguments;
        calls.endStructure();
        ++count;
    }
    calls.endArray();
    return count;
}

bool UPowerMock::setOnBattery(bool onBattery)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    // Set takes its value as a variant, so the bool has to be wrapped; a bare one would give the
    // call the wrong signature.
    message << m_service << QStringLiteral("OnBattery") << QVariant::fromValue(QDBusVariant(onBattery));
    return call(message);
}

bool UPowerMock::addDischargingDevice(const QString& name, double percentage)
{
    QDBusMessage message = mockMessage(kPath, QStringLiteral("AddDischargingBattery"));
    // The name serves as both device name and model, and 3,600 is the number of seconds until
    // empty.
    message << name << name << percentage << qint64(3600);
    return call(message);
}

bool UPowerMock::setDevicePercentage(const QString& name, double percentage)
{
    // The path is built from the name, so it must be one given to addDischargingDevice before.
    QDBusMessage message = QDBusMessage::createMethodCall(
        m_service, kDevicesPath + name, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    message << m_service + QStringLiteral(".Device") << QStringLiteral("Percentage")
            << QVariant::fromValue(QDBusVariant(percentage));
    return call(message);
}
