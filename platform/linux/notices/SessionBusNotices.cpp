/*
 * Creates the FreedesktopNotices behind it on the first show() and passes that call and later ones
 * on to the same object.
 */
#include "platform/linux/notices/SessionBusNotices.h"

namespace platform {

std::unique_ptr<DesktopNotice> SessionBusNotices::show(const std::string& summary, const std::string& body,
                                                       std::function<void()> onCancel)
{
    if (!m_notices)
        m_notices.emplace(QDBusConnection::sessionBus(), m_appName);
    return m_notices->show(summary, body, std::move(onCancel));
}

}  // namespace platform
