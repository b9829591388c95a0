#pragma once
#include <QString>

// The desktop's notification server on the session bus.
namespace platform::notifications {

inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

}  // namespace platform::notifications
