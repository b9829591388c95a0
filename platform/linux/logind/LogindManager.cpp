#include "platform/linux/logind/LogindManager.h"

#include <utility>

namespace platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
}  // namespace

LogindManager::LogindManager(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

QDBusMessage LogindManager::call(const QString& method, const QVariantList& arguments, int timeoutMs) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    // Suspending may need the user's password; let polkit ask for it.
    message.setInteractiveAuthorizationAllowed(true);
    return m_bus.call(message, QDBus::Block, timeoutMs);
}

std::string LogindManager::errorText(const QDBusMessage& reply)
{
    const QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return text.toStdString();
}

}  // namespace platform
