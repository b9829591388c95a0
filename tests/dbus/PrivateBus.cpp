/*
 * Runs a dbus-daemon as a child process and connects to it at the address it prints. start() must
 * succeed before connection() or deliverSignals() is of use, since both depend on the address it
 * stores. The destructor closes the connection and then ends the daemon.
 */
#include "tests/dbus/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDeadlineTimer>

namespace {

// Bounds the wait for the daemon's first line; it answers within milliseconds.
constexpr int kStartTimeoutMs = 10000;

}  // namespace

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus()
{
    // The address is also the connection's name, and is empty if start() never got as far as
    // reading it.
    if (!m_address.isEmpty())
        QDBusConnection::disconnectFromBus(m_address);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(kStartTimeoutMs);
    }
}

bool PrivateBus::start()
{
    // Without --nofork the daemon would detach itself, and m_daemon could no longer end it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return false;
    }
    // One deadline covers all the waits: output may arrive in pieces, and each pass waits only for
    // the time left until a whole line is there.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!m_daemon.canReadLine()) {
        if (deadline.hasExpired() || !m_daemon.waitForReadyRead(int(deadline.remainingTime()))) {
            m_error = QStringLiteral("dbus-daemon gave no address");
            return false;
        }
    }
    // The line ends in a line feed, which is not part of the address.
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // The first call of connection() opens the connection; later calls find it again by name.
    if (!connection().isConnected()) {
        m_error = QStringLiteral("cannot connect to ") + m_address;
        return false;
    }
    return true;
}

QString PrivateBus::error() const
{
    return m_error;
}

QString PrivateBus::address() const
{
    return m_address;
}

void PrivateBus::deliverSignals() const
{
    const QString daemon = QStringLiteral("org.freedesktop.DBus");
    // The call blocks until the answer is in; the events posted for signals that came before it
    // are then handled below.
    connection().call(QDBusMessage::createMethodCall(daemon, QStringLiteral("/org/freedesktop/DBus"), daemon,
                                                     QStringLiteral("GetId")));
    QCoreApplication::processEvents();
}

QDBusConnection PrivateBus::connection() const
{
    // Named after the address, so two private buses keep apart.
    return QDBusConnection::connectToBus(m_address, m_address);
}
