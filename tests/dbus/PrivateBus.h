#pragma once
#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A dbus-daemon of the test's own, so no test touches the machine's buses.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts the daemon and connects to it; false with error() set when it could not.
    bool start();
    QString error() const;
    QString address() const;
    QDBusConnection connection() const;
    // Hands over what the bus has sent up to now. The daemon answers this call
    // after everything it sent before, and the mocks send their signals before
    // they answer, so nothing that a finished call set off is left behind.
    void deliverSignals() const;

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};
