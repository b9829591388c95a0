// Numeric identifiers of the program's resources, grouped by kind.
// Plain #define lines only: the resource compiler reads this file.
#pragma once

// Dialog templates
#define IDD_ABOUTBOX 100
#define IDD_POWERSAVER_DIALOG 102
#define IDD_COUNTDOWN 137

// Icons
#define IDR_MAINFRAME 128

// Animation clips (resource type "AVI")
#define IDR_AVI_MAINS 139
#define IDR_AVI_CHARGING 140
#define IDR_AVI_DISCHARGING 141
#define IDR_AVI_NOBATTERY 142

// Bitmaps
#define IDB_ABOUT_LEFT 152
#define IDB_ABOUT_RIGHT 155

// Controls of the main settings dialog
#define IDC_MAINS_RAM 1000
#define IDC_MAINS_DISK 1001
#define IDC_MAINS_NICE 1002
#define IDC_MAINS_FORCE 1003
#define IDC_MAINS_ENABLE 1004
#define IDC_MAINS_ANIM 1007
#define IDC_BATTERY_ANIM 1008
#define IDC_APPLY 1009
#define IDC_BATTERY_RAM 1010
#define IDC_BATTERY_DISK 1011
#define IDC_BATTERY_NICE 1012
#define IDC_BATTERY_FORCE 1013
#define IDC_BATTERY_ENABLE 1014
#define IDC_ABOUT 1015
#define IDC_GRACE_PERIOD 1030
#define IDC_GRACE_SPIN 1031
#define IDC_DOS_BOX 1032
#define IDC_NET_ACTIVITY 1033
#define IDC_HELP_BUTTON 1034

// Controls of the countdown
#define IDC_SECONDS 1029

// Controls of the About box
#define IDC_WEB_BUTTON 1005
#define IDC_TITLE 1006
#define IDC_EMAIL 1026
#define IDC_EMAIL_BUTTON 1027
#define IDC_WEB_ADDRESS 1028

// System menu commands
#define IDM_ABOUTBOX 0x1110

// Strings
#define IDS_COMPANY 1
#define IDS_TIP_DISK 2
#define IDS_TIP_NICENESS 3
#define IDS_NOT_WIN32 4
#define IDS_SAVE_FAILED 5
#define IDS_NO_VERSION 6
#define IDS_HELP_FAILED 7
#define IDS_HELP_FILE 8
#define IDS_ABOUT_TITLE 9
#define IDS_NO_BATTERY_WARNING 13
#define IDS_TIP_RAM 14
#define IDS_NO_POWER_SOURCE 15
#define IDS_TIP_SUSPEND 16
#define IDS_TIP_APPLY 17
#define IDS_ABOUT_MENU 18
#define IDS_TIP_GRACE 21
#define IDS_NO_MONITOR 22
#define IDS_TIP_DOS_BOX 23
#define IDS_TIP_NET_ACTIVITY 24
#define IDS_WEB_FAILED 26
#define IDS_NO_APM 27
#define IDS_TIP_BATTERY_ENABLE 29
#define IDS_TIP_MAINS_ENABLE 30
#define IDS_SUSPEND_FAILED 31
#define IDS_BATTERY_DISABLED 32
#define IDS_EMAIL_FAILED 33
#define IDS_ANIM_ON_MAINS 34
#define IDS_ANIM_OFF_MAINS 35
#define IDS_ANIM_NO_BATTERY 36
#define IDS_ANIM_NOT_CHARGING 37
#define IDS_ANIM_CHARGING 38
#define IDS_ANIM_DISCHARGING 39
#define IDS_ANIM_HIGH 40
#define IDS_ANIM_LOW 41
#define IDS_ANIM_CRITICAL 42
#define IDS_SETTINGS_UNREADABLE 43
#define IDS_SETTINGS_UNREADABLE_SHOWN 44
#define IDS_TIP_LOCKED 50
