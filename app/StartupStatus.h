#pragma once

// What a run ended with; the process exits with it.
inline constexpr int kStartupFinished = 0;            // suspend requested, or nothing to do
inline constexpr int kStartupNoPowerStatus = 2;       // the power status was unreadable
inline constexpr int kStartupBatteryDisabled = 3;     // unattended, on battery, battery suspending off
inline constexpr int kStartupNoPowerSource = 4;       // no power source's settings apply
inline constexpr int kStartupVetoed = 5;              // activity seen, or the settings dialog failed
inline constexpr int kStartupSuspendFailed = 6;       // the system refused or failed to suspend
inline constexpr int kStartupSettingsUnreadable = 7;  // the stored settings are there but cannot be read
inline constexpr int kStartupUnsupported = 101;       // the platform check failed
