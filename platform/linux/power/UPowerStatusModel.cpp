#include "platform/linux/power/UPowerStatusModel.h"

#include <utility>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/linux/dbus/UPowerNames.h"

namespace platform {

namespace {

void merge(std::optional<QVariantMap>& properties, const QVariantMap& changed)
{
    if (!properties)
        properties.emplace();
    for (auto property = changed.cbegin(); property != changed.cend(); ++property)
        properties->insert(property.key(), property.value());
}

}  // namespace

UPowerStatusModel::UPowerStatusModel(QDBusConnection bus) : m_reader(bus), m_bus(std::move(bus)) {}

void UPowerStatusModel::startWatching()
{
    if (isWatching() || !m_bus.isConnected())
        return;
    m_upowerName = std::make_unique<QDBusServiceWatcher>(
        upower::kService, m_bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
    connect(m_upowerName.get(), &QDBusServiceWatcher::serviceRegistered, this, &UPowerStatusModel::onUPowerStarted);
    connect(m_upowerName.get(), &QDBusServiceWatcher::serviceUnregistered, this, &UPowerStatusModel::onUPowerStopped);
    m_bus.connect(upower::kService, upower::kDaemonPath, upower::kPropertiesInterface, upower::kPropertiesChanged,
                  {upower::kDaemonInterface}, QString(), this,
                  SLOT(onDaemonPropertiesChanged(QString, QVariantMap, QStringList)));
    // The display device's path may not be known yet: every device is heard,
    // and the path of each change tells whether it is the display device's.
    m_bus.connect(upower::kService, QString(), upower::kPropertiesInterface, upower::kPropertiesChanged,
                  {upower::kDeviceInterface}, QString(), this,
                  SLOT(onDevicePropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    // What was read before may have changed unheard.
    refresh();
}

std::optional<PowerObservation> UPowerStatusModel::read()
{
    if (!isWatching()) {
        readFromTheDaemon();
        return lastHeard();
    }
    if (std::optional<PowerObservation> heard = lastHeard())
        return heard;
    if (!m_waitedInVain) {
        readFromTheDaemon();
        if (std::optional<PowerObservation> heard = lastHeard())
            return heard;
        m_waitedInVain = true;
    }
    refresh();
    return std::nullopt;
}

std::optional<PowerObservation> UPowerStatusModel::lastHeard() const
{
    if (!m_daemon || !m_displayDevice)
        return std::nullopt;
    return UPowerReader::observationFrom(*m_daemon, *m_displayDevice);
}

void UPowerStatusModel::readFromTheDaemon()
{
    std::optional<UPowerReader::Properties> properties = m_reader.readProperties();
    if (!properties) {
        // Before watching nothing else is heard, and an old answer would stand
        // for a status that could not be read.
        if (!isWatching()) {
            m_daemon.reset();
            m_displayDevice.reset();
        }
        return;
    }
    m_daemon = std::move(properties->daemon);
    m_displayDevice = std::move(properties->displayDevice);
    dropAnswersAwaited();
}

void UPowerStatusModel::dropAnswersAwaited()
{
    ++m_generation;
    m_answersAwaited = 0;
}

void UPowerStatusModel::onDaemonPropertiesChanged(const QString&, const QVariantMap& changed,
                                                  const QStringList& invalidated)
{
    merge(m_daemon, changed);
    heardAChange(invalidated);
}

void UPowerStatusModel::onDevicePropertiesChanged(const QString&, const QVariantMap& changed,
                                                  const QStringList& invalidated, const QDBusMessage& message)
{
    if (message.path() != m_reader.displayDevicePath())
        return;
    merge(m_displayDevice, changed);
    heardAChange(invalidated);
}

void UPowerStatusModel::heardAChange(const QStringList& invalidated)
{
    if (m_answersAwaited > 0)
        m_changedWhileAsking = true;
    else if (!invalidated.isEmpty())
        refresh();
}

// Its display device may be another now, and a read may wait on it once more.
void UPowerStatusModel::onUPowerStarted()
{
    forget();
    refresh();
}

void UPowerStatusModel::onUPowerStopped()
{
    forget();
}

void UPowerStatusModel::forget()
{
    dropAnswersAwaited();
    m_daemon.reset();
    m_displayDevice.reset();
    m_reader.setDisplayDevicePath(std::nullopt);
    m_waitedInVain = false;
}

void UPowerStatusModel::refresh()
{
    if (m_answersAwaited > 0)
        return;
    // A display device that is not where it was looked for stays unheard here;
    // the next read asks the daemon where it is.
    askProperties(m_reader.displayDevicePath(), m_generation);
}

void UPowerStatusModel::askProperties(const QString& devicePath, unsigned generation)
{
    // Each answer stands for its own object and is taken as it comes, in the
    // order of the signals around it.
    const auto ask = [this, generation](QDBusPendingCall pending, std::optional<QVariantMap>& into) {
        const auto take = [this, generation, &into](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            if (generation != m_generation)
                return;
            --m_answersAwaited;
            const QDBusPendingReply<QVariantMap> reply = *call;
            if (reply.isValid() && !m_changedWhileAsking)
                into = reply.value();
            // A signal came while asking: the answers may be older than what it said, so
            // they are dropped and the whole status is asked for again.
            if (m_answersAwaited == 0 && m_changedWhileAsking)
                refresh();
        };
        connect(new QDBusPendingCallWatcher(std::move(pending), this), &QDBusPendingCallWatcher::finished, this, take);
    };
    m_answersAwaited = 2;
    m_changedWhileAsking = false;
    ask(m_reader.askDaemonProperties(), m_daemon);
    ask(m_reader.askDisplayDeviceProperties(devicePath), m_displayDevice);
}

}  // namespace platform
