#pragma once
#include <QDBusConnection>
#include <QString>

#include "platform/services/DesktopNotices.h"

namespace platform {

// Notices through the desktop's notification server (org.freedesktop.Notifications
// on the session bus), which every desktop on X and on Wayland runs.
class FreedesktopNotices final : public DesktopNotices {
public:
    FreedesktopNotices(QDBusConnection bus, QString appName);

    std::unique_ptr<DesktopNotice> show(const std::string& summary, const std::string& body,
                                        std::function<void()> onCancel) override;

private:
    QDBusConnection m_bus;
    QString m_appName;
};

}  // namespace platform
