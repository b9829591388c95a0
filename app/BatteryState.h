#pragma once

// The battery state codes of the power status record (m_nBatteryState), as the
// reader classifies the system's battery flag; the dialog chooses its clip by them.
inline constexpr int kBatteryStateOnMains = 0;  // on mains, no single battery flag reported
inline constexpr int kBatteryStateCharging = 1;
inline constexpr int kBatteryStateOffMains = 2;  // not on mains, no single battery flag reported
inline constexpr int kBatteryStateHigh = 3;
inline constexpr int kBatteryStateLow = 4;
inline constexpr int kBatteryStateCritical = 5;
