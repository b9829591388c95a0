#pragma once
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QVariant>

class PrivateBus;

// python-dbusmock's upower template, serving on a private bus as if it were
// the system bus.
class UPowerMock {
public:
    explicit UPowerMock(const PrivateBus& bus);
    ~UPowerMock();
    UPowerMock(const UPowerMock&) = delete;
    UPowerMock& operator=(const UPowerMock&) = delete;

    // Starts the mock and waits until it owns the UPower name; false with
    // error() set when it did not get there.
    bool start();
    QString error() const;

    // Sets the display device's properties, in the daemon's own types.
    bool setDisplayDevice(uint type, uint state, double percentage, bool isPresent, uint warningLevel);
    bool setOnBattery(bool onBattery);

private:
    bool succeeded(const QDBusMessage& reply);

    QDBusConnection m_bus;
    QString m_busAddress;
    QProcess m_mock;
    QString m_error;
};
