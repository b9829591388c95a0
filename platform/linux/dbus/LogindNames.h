#pragma once
#include <QString>

// Where systemd-logind's manager is found on the bus, and the signal it sends
// around a suspend.
namespace platform::logind {

inline const QString kService = QStringLiteral("org.freedesktop.login1");
inline const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
inline const QString kManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
inline const QString kPrepareForSleep = QStringLiteral("PrepareForSleep");

}  // namespace platform::logind
