#include "tests/dbus/DbusMockTemplate.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>

#include "tests/dbus/PrivateBus.h"

namespace {

// Bounds the wait for the mock to claim its name; it takes about a second.
constexpr int kStartTimeoutMs = 30000;

}  // namespace

DbusMockTemplate::DbusMockTemplate(const PrivateBus& bus, QString templateName, QString service)
    : m_bus(bus.connection()), m_service(std::move(service)), m_busAddress(bus.address()),
      m_templateName(std::move(templateName))
{
}

DbusMockTemplate::~DbusMockTemplate()
{
    if (m_mock.state() != QProcess::NotRunning) {
        m_mock.terminate();
        if (!m_mock.waitForFinished(kStartTimeoutMs))
            m_mock.kill();
        m_mock.waitForFinished(kStartTimeoutMs);
    }
}

bool DbusMockTemplate::start()
{
    // The templates serve the system bus; the private bus stands in for it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_busAddress);
    m_mock.setProcessEnvironment(environment);
    m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    // Watch before starting, so the registration cannot slip past. The wait
    // ends on the name, on the mock's exit, or at the bound.
    QDBusServiceWatcher watcher(m_service, m_bus, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QObject::connect(&m_mock, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kStartTimeoutMs, &loop, &QEventLoop::quit);

    // The system's interpreter is the one python3-dbusmock is installed for.
    m_mock.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), m_templateName});
    if (!m_mock.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("python-dbusmock did not start: ") + m_mock.errorString();
        return false;
    }
    if (!m_bus.interface()->isServiceRegistered(m_service))
        loop.exec();
    if (!m_bus.interface()->isServiceRegistered(m_service)) {
        m_error = m_mock.state() == QProcess::NotRunning ? QStringLiteral("python-dbusmock ended early")
                                                         : QStringLiteral("python-dbusmock never claimed ") + m_service;
        return false;
    }
    return true;
}

QString DbusMockTemplate::error() const
{
    return m_error;
}

bool DbusMockTemplate::catchUp()
{
    // The mock answers in the order it was called, after the signals each call set off.
    if (!call(QDBusMessage::createMethodCall(m_service, QStringLiteral("/"),
                                             QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"))))
        return false;
    // An answer to a call made without waiting reaches its watcher one posted event later than a signal.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return true;
}

bool DbusMockTemplate::call(const QDBusMessage& message)
{
    return ask(message).type() == QDBusMessage::ReplyMessage;
}

QDBusMessage DbusMockTemplate::mockMessage(const QString& path, const QString& method) const
{
    return QDBusMessage::createMethodCall(m_service, path, QStringLiteral("org.freedesktop.DBus.Mock"), method);
}

QDBusMessage DbusMockTemplate::ask(const QDBusMessage& message)
{
    const QDBusMessage reply = m_bus.call(message);
    if (reply.type() != QDBusMessage::ReplyMessage)
        m_error = reply.errorMessage();
    return reply;
}
