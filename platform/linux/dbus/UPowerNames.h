#pragma once
#include <QString>

// Where UPower is found on the bus, the properties interface it speaks, and the
// signals it sends when a device comes or goes.
namespace platform::upower {

inline const QString kService = QStringLiteral("org.freedesktop.UPower");
inline const QString kDaemonPath = QStringLiteral("/org/freedesktop/UPower");
// Where UPower keeps its display device, the machine's batteries taken together.
inline const QString kDisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
inline const QString kDaemonInterface = QStringLiteral("org.freedesktop.UPower");
inline const QString kDeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString kPropertiesChanged = QStringLiteral("PropertiesChanged");
inline const QString kDeviceAdded = QStringLiteral("DeviceAdded");
inline const QString kDeviceRemoved = QStringLiteral("DeviceRemoved");

}  // namespace platform::upower
