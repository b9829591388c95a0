/*
 * Fixes the keys, fallback values and lock bits of the nine settings. Loading asks the profile
 * store for each name with its default, then gathers one bit for each value the store reports as
 * locked; saving skips the values whose bit is set. Both directions and the lock query use the
 * same name constant, so they cannot drift apart.
 */
#pragma once
// The section and value names of the settings in the profile store, with their defaults.
#include "platform/WinTypes.h"

inline constexpr const char* kSettingsSection = "Settings";

inline constexpr const char* kSettingGracePeriod = "Grace Period";
inline constexpr const char* kSettingMainsEnable = "Mains Enable";
inline constexpr const char* kSettingBatteryEnable = "Battery Enable";
inline constexpr const char* kSettingMainsMode = "Mains Mode";
inline constexpr const char* kSettingBatteryMode = "Battery Mode";
inline constexpr const char* kSettingMainsNice = "Mains Nice";
inline constexpr const char* kSettingBatteryNice = "Battery Nice";
inline constexpr const char* kSettingDosBox = "DOS Box";
inline constexpr const char* kSettingNetActivity = "Net Activity";

inline constexpr int kDefaultGracePeriod = 10;
inline constexpr int kDefaultMainsEnable = 1;
inline constexpr int kDefaultBatteryEnable = 1;
inline constexpr int kDefaultMainsMode = 1;
inline constexpr int kDefaultBatteryMode = 1;
inline constexpr int kDefaultMainsNice = 0;
inline constexpr int kDefaultBatteryNice = 0;
inline constexpr int kDefaultDosBox = 1;
inline constexpr int kDefaultNetActivity = 1;

// The settings the administrator has locked, one bit each.
inline constexpr UINT kLockGracePeriod = 0x001;
// Each setting has a bit of its own, so locks combine and can still be tested singly: grace period
// and mains enable locked together give 0x001 | 0x002 = 0x003.
inline constexpr UINT kLockMainsEnable = 0x002;
inline constexpr UINT kLockBatteryEnable = 0x004;
inline constexpr UINT kLockMainsMode = 0x008;
inline constexpr UINT kLockBatteryMode = 0x010;
inline constexpr UINT kLockMainsNice = 0x020;
inline constexpr UINT kLockBatteryNice = 0x040;
inline constexpr UINT kLockDosBox = 0x080;
inline constexpr UINT kLockNetActivity = 0x100;
