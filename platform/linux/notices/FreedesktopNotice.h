#pragma once
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/services/DesktopNotices.h"

namespace platform {

// One critical notification of the desktop's notification server, shown,
// replaced and closed without waiting on the server, so that a slow or absent
// server holds up nothing. Its "Cancel" action calls back; a server that does
// not answer, or a user who dismisses the notice, ends it for good.
class FreedesktopNotice final : public QObject, public DesktopNotice {
    Q_OBJECT

public:
    FreedesktopNotice(QDBusConnection bus, QString appName, QString summary, QString body,
                      std::function<void()> onCancel);
    ~FreedesktopNotice() override;

    void setBody(const std::string& body) override;

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    enum class State { kWaiting, kShown, kGone };

    void send();
    void take(QDBusPendingCallWatcher* answer);
    void close();

    QDBusConnection m_bus;
    QString m_appName;
    QString m_summary;
    QString m_body;
    std::function<void()> m_onCancel;
    State m_state = State::kGone;
    uint m_id = 0;
    std::unique_ptr<QDBusPendingCallWatcher> m_pending;
    std::unique_ptr<QDBusPendingCallWatcher> m_answered;
    bool m_bodyChanged = false;
};

}  // namespace platform
