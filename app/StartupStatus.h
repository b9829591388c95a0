#pragma once

// What a run ended with; the process exits with it.
inline constexpr int STARTUP_FINISHED = 0;            // suspend requested, or nothing to do
inline constexpr int STARTUP_NO_POWER_STATUS = 2;     // the power status was unreadable
inline constexpr int STARTUP_BATTERY_DISABLED = 3;    // unattended, on battery, battery suspending off
inline constexpr int STARTUP_NO_POWER_SOURCE = 4;     // no power source's settings apply
inline constexpr int STARTUP_VETOED = 5;              // activity seen, or the settings dialog failed
inline constexpr int STARTUP_SUSPEND_FAILED = 6;      // the system refused or failed to suspend
inline constexpr int STARTUP_UNSUPPORTED = 101;       // the platform check failed
