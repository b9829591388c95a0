/*
 * Gives each notice its own FreedesktopNotice, all on the same bus connection and under the same
 * application name. The caller owns the result, and destroying it closes a notification that is
 * still shown.
 */
#include "platform/linux/notices/FreedesktopNotices.h"

#include "platform/linux/notices/FreedesktopNotice.h"

namespace platform {

FreedesktopNotices::FreedesktopNotices(QDBusConnection bus, QString appName)
    : m_bus(std::move(bus)), m_appName(std::move(appName))
{
}

std::unique_ptr<DesktopNotice> FreedesktopNotices::show(const std::string& summary, const std::string& body,
                                                        std::function<void()> onCancel)
{
    return std::make_unique<FreedesktopNotice>(m_bus, m_appName, QString::fromStdString(summary),
                                               QString::fromStdString(body), std::move(onCancel));
}

}  // namespace platform
