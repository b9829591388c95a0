#include "tests/power/LogindMock.h"

#include <QDBusVariant>

LogindMock::LogindMock(const PrivateBus& bus)
    : DbusMockTemplate(bus, QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1"))
{
}

bool LogindMock::announceSleep(bool start)
{
    // The template has no call of its own for it; the mock's interface sends any signal.
    QDBusMessage message =
        QDBusMessage::createMethodCall(m_service, QStringLiteral("/org/freedesktop/login1"),
                                       QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    message << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep")
            << QStringLiteral("b") << QVariantList{QVariant::fromValue(QDBusVariant(start))};
    return call(message);
}
