#pragma once
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform {

// Turns what UPower and logind announce on the bus into Qt signals, and
// follows whether UPower is there at all.
class PowerSignalWatcher final : public QObject {
    Q_OBJECT

public:
    explicit PowerSignalWatcher(QDBusConnection bus);

    // Whether UPower owns its name on the bus now.
    bool isUPowerRunning() const;

signals:
    // UPower reports a change: on battery or not, a device's properties, a device come or gone.
    void powerChanged();
    // logind is about to suspend the machine.
    void sleepAnnounced();
    void upowerStarted();
    void upowerStopped();

private slots:
    void onDaemonPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated);
    void onDevicePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated);
    void onDeviceAddedOrRemoved(const QDBusObjectPath& device);
    void onPrepareForSleep(bool start);

private:
    QDBusConnection m_bus;
    QDBusServiceWatcher m_upowerName;
};

}  // namespace platform
