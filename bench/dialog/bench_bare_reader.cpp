// The console baseline: a QtCore and QtDBus program that reads UPower's
// OnBattery in one round trip on the system bus, then ends.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.UPower") << QStringLiteral("OnBattery");
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage ? 0 : 2;
}
