#pragma once
#include "platform/WinTypes.h"
#include "res/resource.h"

// A control of the settings dialog that has a tooltip, and the string it shows.
struct SettingsToolTip {
    int nIDControl;
    UINT nIDText;
};

// In the order the dialog adds them.
inline constexpr SettingsToolTip kSettingsToolTips[] = {
    {IDC_MAINS_RAM, IDS_TIP_RAM},
    {IDC_MAINS_DISK, IDS_TIP_DISK},
    {IDC_BATTERY_RAM, IDS_TIP_RAM},
    {IDC_BATTERY_DISK, IDS_TIP_DISK},
    {IDC_MAINS_NICE, IDS_TIP_NICENESS},
    {IDC_MAINS_FORCE, IDS_TIP_NICENESS},
    {IDC_BATTERY_NICE, IDS_TIP_NICENESS},
    {IDC_BATTERY_FORCE, IDS_TIP_NICENESS},
    {IDC_MAINS_ENABLE, IDS_TIP_MAINS_ENABLE},
    {IDC_BATTERY_ENABLE, IDS_TIP_BATTERY_ENABLE},
    {IDOK, IDS_TIP_SUSPEND},
    {IDC_APPLY, IDS_TIP_APPLY},
    {IDC_GRACE_PERIOD, IDS_TIP_GRACE},
    {IDC_DOS_BOX, IDS_TIP_DOS_BOX},
    {IDC_NET_ACTIVITY, IDS_TIP_NET_ACTIVITY},
};
