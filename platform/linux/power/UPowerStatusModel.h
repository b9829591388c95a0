#pragma once
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/linux/power/PowerObservation.h"
#include "platform/linux/power/UPowerReader.h"

namespace platform {

// UPower's power status as last heard. Once watching, the daemon's change
// signals keep it current, so a read answers at once and a daemon that is slow
// to answer holds nothing up; a read waits on the daemon (within the reader's
// bound) only while nothing has been heard from it, and once it has waited in
// vain it does not wait again until the daemon has answered or started anew.
// Before watching every read asks the daemon, as nothing would tell of a change.
class UPowerStatusModel final : public QObject {
    Q_OBJECT

public:
    explicit UPowerStatusModel(QDBusConnection bus);

    void startWatching();
    bool isWatching() const { return m_upowerName != nullptr; }

    // Nothing when UPower has not told the status, or told it in types it does not use.
    std::optional<PowerObservation> read();

private slots:
    void onDaemonPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated);
    void onDevicePropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                                   const QDBusMessage& message);
    void onUPowerStarted();
    void onUPowerStopped();

private:
    std::optional<PowerObservation> lastHeard() const;
    void heardAChange(const QStringList& invalidated);
    void readFromTheDaemon();
    void dropAnswersAwaited();
    void forget();
    // Asks the daemon for the whole status without waiting for the answer.
    void refresh();
    void askProperties(const QString& devicePath, unsigned generation);

    UPowerReader m_reader;
    QDBusConnection m_bus;
    std::unique_ptr<QDBusServiceWatcher> m_upowerName;
    std::optional<QVariantMap> m_daemon;
    std::optional<QVariantMap> m_displayDevice;
    bool m_waitedInVain = false;
    // Moves on with each status read in full or forgotten: an answer to a
    // request sent before is older than what is known, and is dropped.
    unsigned m_generation = 0;
    int m_answersAwaited = 0;
    // A change heard while answers are awaited may be newer than they are, as
    // QtDBus can hand over an answer after a signal the daemon sent later.
    bool m_changedWhileAsking = false;
};

}  // namespace platform
