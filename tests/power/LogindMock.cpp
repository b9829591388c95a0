#include "tests/power/LogindMock.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>

#include "tests/power/PrivateBus.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
// Bounds the wait for the mock to claim its name; it takes about a second.
constexpr int kStartTimeoutMs = 30000;

}  // namespace

LogindMock::LogindMock(const PrivateBus& bus)
    : m_bus(bus.connection())
    , m_busAddress(bus.address())
{
}

LogindMock::~LogindMock()
{
    if (m_mock.state() != QProcess::NotRunning) {
        m_mock.terminate();
        if (!m_mock.waitForFinished(kStartTimeoutMs))
            m_mock.kill();
        m_mock.waitForFinished(kStartTimeoutMs);
    }
}

bool LogindMock::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_busAddress);
    m_mock.setProcessEnvironment(environment);
    m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    // Watch before starting, so the registration cannot slip past. The wait
    // ends on the name, on the mock's exit, or at the bound.
    QDBusServiceWatcher watcher(kService, m_bus, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QObject::connect(&m_mock, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kStartTimeoutMs, &loop, &QEventLoop::quit);

    // The system's interpreter is the one python3-dbusmock is installed for.
    m_mock.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                                                      QStringLiteral("--template"), QStringLiteral("logind")});
    if (!m_mock.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("python-dbusmock did not start: ") + m_mock.errorString();
        return false;
    }
    if (!m_bus.interface()->isServiceRegistered(kService))
        loop.exec();
    if (!m_bus.interface()->isServiceRegistered(kService)) {
        m_error = m_mock.state() == QProcess::NotRunning ? QStringLiteral("python-dbusmock ended early")
                                                         : QStringLiteral("python-dbusmock never claimed ") + kService;
        return false;
    }
    return true;
}

QString LogindMock::error() const
{
    return m_error;
}

bool LogindMock::announceSleep(bool start)
{
    // The template has no call of its own for it; the mock's interface sends any signal.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                       QStringLiteral("EmitSignal"));
    call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
         << QVariantList{QVariant::fromValue(QDBusVariant(start))};
    const QDBusMessage reply = m_bus.call(call);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    m_error = reply.errorMessage();
    return false;
}
