#pragma once
// The section and value names of the settings in the profile store, with their defaults.

inline constexpr const char* SETTINGS_SECTION = "Settings";

inline constexpr const char* SETTING_GRACE_PERIOD = "Grace Period";
inline constexpr const char* SETTING_MAINS_ENABLE = "Mains Enable";
inline constexpr const char* SETTING_BATTERY_ENABLE = "Battery Enable";
inline constexpr const char* SETTING_MAINS_MODE = "Mains Mode";
inline constexpr const char* SETTING_BATTERY_MODE = "Battery Mode";
inline constexpr const char* SETTING_MAINS_NICE = "Mains Nice";
inline constexpr const char* SETTING_BATTERY_NICE = "Battery Nice";
inline constexpr const char* SETTING_DOS_BOX = "DOS Box";
inline constexpr const char* SETTING_NET_ACTIVITY = "Net Activity";

inline constexpr int DEFAULT_GRACE_PERIOD = 10;
inline constexpr int DEFAULT_MAINS_ENABLE = 1;
inline constexpr int DEFAULT_BATTERY_ENABLE = 1;
inline constexpr int DEFAULT_MAINS_MODE = 1;
inline constexpr int DEFAULT_BATTERY_MODE = 1;
inline constexpr int DEFAULT_MAINS_NICE = 0;
inline constexpr int DEFAULT_BATTERY_NICE = 0;
inline constexpr int DEFAULT_DOS_BOX = 1;
inline constexpr int DEFAULT_NET_ACTIVITY = 1;
