/*
 * Drives python-dbusmock's logind template through the mock's own D-Bus interface, with each
 * request addressed to the manager object. The public methods build their arguments and go through
 * mockCall, which hands the message to the base class's ask, so a failure leaves its text in
 * error(). The mock must have been started first.
 */
#include "tests/dbus/LogindMock.h"

#include <QDBusArgument>
#include <QDBusVariant>

namespace {

const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");

}  // namespace

LogindMock::LogindMock(const PrivateBus& bus)
    : DbusMockTemplate(bus, QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1"))
{
}

// EmitSignal takes the signal's arguments as an array of variants, so the bool is wrapped in a
// QDBusVariant; the signature "b" tells the mock which type to send.
bool LogindMock::announceSleep(bool start)
{
    // The template has no call of its own for it; the mock's interface sends any signal.
    return mockCall(QStringLiteral("EmitSignal"),
                    {kManagerInterface, QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
                     QVariantList{QVariant::fromValue(QDBusVariant(start))}})
               .type()
        == QDBusMessage::ReplyMessage;
}

bool LogindMock::reset()
{
    // The log is cleared only if the reset succeeded, and false can therefore mean that the
    // template is reset but the log is not.
    return mockCall(QStringLiteral("Reset")).type() == QDBusMessage::ReplyMessage
        && mockCall(QStringLiteral("ClearCalls")).type() == QDBusMessage::ReplyMessage;
}

bool LogindMock::addMethod(const QString& name, const QString& inSignature, const QString& outSignature,
                           const QString& code)
{
    return mockCall(QStringLiteral("AddMethod"), {kManagerInterface, name, inSignature, outSignature, code}).type()
        == QDBusMessage::ReplyMessage;
}

// An empty list means either that nothing was logged or that the request failed.
QStringList LogindMock::calls()
{
    QStringList calls;
    const QDBusMessage reply = mockCall(QStringLiteral("GetCalls"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return calls;
    const auto log = reply.arguments().value(0).value<QDBusArgument>();
    // The log is an array of structures holding time, name and a list of arguments. They must be
    // read in that order, the time included, although it is dropped.
    log.beginArray();
    while (!log.atEnd()) {
        quint64 timestamp = 0;
        QString method;
        QVariantList arguments;
        log.beginStructure();
        log >> timestamp >> method >> arguments;
        log.endStructure();
        QStringList words{method};
        // A boolean argument reads as "true" or "false", so a call of Suspend with true would give
        // "Suspend true". A type that QVariant cannot turn into text leaves an empty word.
        for (const QVariant& argument : arguments)
            words.append(argument.toString());
        calls.append(words.join(QLatin1Char(' ')));
    }
    log.endArray();
    return calls;
}

QDBusMessage LogindMock::mockCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = mockMessage(kManagerPath, method);
    message.setArguments(arguments);
    return ask(message);
}
