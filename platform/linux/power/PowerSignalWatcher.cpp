#include "platform/linux/power/PowerSignalWatcher.h"

#include <utility>

#include <QDBusConnectionInterface>

#include "platform/linux/dbus/LogindNames.h"
#include "platform/linux/dbus/UPowerNames.h"

namespace platform {

namespace {

const QString kOnBattery = QStringLiteral("OnBattery");

}  // namespace

PowerSignalWatcher::PowerSignalWatcher(QDBusConnection bus)
    : m_bus(std::move(bus)),
      m_upowerName(upower::kService, m_bus,
                   QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration)
{
    connect(&m_upowerName, &QDBusServiceWatcher::serviceRegistered, this, &PowerSignalWatcher::upowerStarted);
    connect(&m_upowerName, &QDBusServiceWatcher::serviceUnregistered, this, &PowerSignalWatcher::upowerStopped);

    // The daemon's other properties, such as the lid's, say nothing of the power.
    m_bus.connect(upower::kService, upower::kDaemonPath, upower::kPropertiesInterface, upower::kPropertiesChanged,
                  {upower::kDaemonInterface}, QString(), this,
                  SLOT(onDaemonPropertiesChanged(QString, QVariantMap, QStringList)));
    // Any device, the display device among them: an empty path matches every one.
    m_bus.connect(upower::kService, QString(), upower::kPropertiesInterface, upower::kPropertiesChanged,
                  {upower::kDeviceInterface}, QString(), this,
                  SLOT(onDevicePropertiesChanged(QString, QVariantMap, QStringList)));
    for (const QString& name : {upower::kDeviceAdded, upower::kDeviceRemoved})
        m_bus.connect(upower::kService, upower::kDaemonPath, upower::kDaemonInterface, name, this,
                      SLOT(onDeviceAddedOrRemoved(QDBusObjectPath)));
    m_bus.connect(logind::kService, logind::kManagerPath, logind::kManagerInterface, logind::kPrepareForSleep, this,
                  SLOT(onPrepareForSleep(bool)));
}

bool PowerSignalWatcher::isUPowerRunning() const
{
    const QDBusConnectionInterface* daemon = m_bus.interface();
    return daemon && daemon->isServiceRegistered(upower::kService).value();
}

void PowerSignalWatcher::onDaemonPropertiesChanged(const QString&, const QVariantMap& changed,
                                                   const QStringList& invalidated)
{
    if (changed.contains(kOnBattery) || invalidated.contains(kOnBattery))
        emit powerChanged();
}

void PowerSignalWatcher::onDevicePropertiesChanged(const QString&, const QVariantMap& changed,
                                                   const QStringList& invalidated)
{
    // UPower refreshes figures such as the energy rate every few seconds; only the
    // properties the power status is made of count as a change of it.
    static const QStringList kStatusProperties = {
        QStringLiteral("Type"),         QStringLiteral("State"),     QStringLiteral("Percentage"),
        QStringLiteral("WarningLevel"), QStringLiteral("IsPresent"), QStringLiteral("Online"),
        QStringLiteral("PowerSupply"),
    };
    for (const QString& property : kStatusProperties) {
        if (changed.contains(property) || invalidated.contains(property)) {
            emit powerChanged();
            return;
        }
    }
}

void PowerSignalWatcher::onDeviceAddedOrRemoved(const QDBusObjectPath&)
{
    emit powerChanged();
}

void PowerSignalWatcher::onPrepareForSleep(bool start)
{
    // The same signal with false says the machine has woken up.
    if (start)
        emit sleepAnnounced();
}

}  // namespace platform
