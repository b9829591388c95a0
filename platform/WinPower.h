#pragma once
// Power management of the system.
#include <string>

#include "platform/WinTypes.h"

struct SYSTEM_POWER_STATUS {
    BYTE ACLineStatus = 255;        // 0 off line, 1 on line, 255 unknown
    BYTE BatteryFlag = 255;         // 1 high, 2 low, 4 critical, 8 charging, 128 no system battery, 255 unknown
    BYTE BatteryLifePercent = 255;  // 0..100, 255 unknown
    BYTE SystemStatusFlag = 0;
    DWORD BatteryLifeTime = 0xFFFFFFFFu;
    DWORD BatteryFullLifeTime = 0xFFFFFFFFu;
};
using LPSYSTEM_POWER_STATUS = SYSTEM_POWER_STATUS*;

inline constexpr BYTE AC_LINE_OFFLINE = 0;
inline constexpr BYTE AC_LINE_ONLINE = 1;
inline constexpr BYTE AC_LINE_UNKNOWN = 255;

inline constexpr BYTE BATTERY_FLAG_HIGH = 1;
inline constexpr BYTE BATTERY_FLAG_LOW = 2;
inline constexpr BYTE BATTERY_FLAG_CRITICAL = 4;
inline constexpr BYTE BATTERY_FLAG_CHARGING = 8;
inline constexpr BYTE BATTERY_FLAG_NO_BATTERY = 128;
inline constexpr BYTE BATTERY_FLAG_UNKNOWN = 255;

// Non-zero when the record was filled.
BOOL GetSystemPowerStatus(LPSYSTEM_POWER_STATUS lpSystemPowerStatus);

// fSuspend 0 suspends to RAM, non-zero to disk; fForce 0 lets the running
// applications have their say, non-zero does not wait for them.
// FALSE when the system refused or could not be asked.
BOOL SetSystemPowerState(BOOL fSuspend, BOOL fForce);

// Whether the system can suspend to RAM, or to disk, at all for this user; a
// system that cannot tell counts as able. FALSE when it cannot, with the reason
// left for GetSystemPowerStateFailure.
BOOLEAN IsPwrSuspendAllowed();
BOOLEAN IsPwrHibernateAllowed();

// Why the last SetSystemPowerState, IsPwrSuspendAllowed or IsPwrHibernateAllowed
// call returned FALSE, in the system's words.
std::string GetSystemPowerStateFailure();
