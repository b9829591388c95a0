#pragma once
#include <QDBusConnection>
#include <QProcess>
#include <QString>

class PrivateBus;

// python-dbusmock's logind template, serving on a private bus as if it were
// the system bus.
class LogindMock {
public:
    explicit LogindMock(const PrivateBus& bus);
    ~LogindMock();
    LogindMock(const LogindMock&) = delete;
    LogindMock& operator=(const LogindMock&) = delete;

    // Starts the mock and waits until it owns the login1 name; false with
    // error() set when it did not get there.
    bool start();
    QString error() const;

    // Sends the manager's PrepareForSleep, as logind does around a suspend.
    bool announceSleep(bool start);

private:
    QDBusConnection m_bus;
    QString m_busAddress;
    QProcess m_mock;
    QString m_error;
};
