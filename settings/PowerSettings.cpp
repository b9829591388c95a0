// The settings hooks: the nine settings between the profile store, the
// application and the settings dialog.
#include "settings/PowerSettings.h"

#include "app/ActivityMonitor.h"
#include "app/Alert.h"
#include "app/PowerSaverApp.h"
#include "res/resource.h"
#include "settings/DialogSettings.h"

void CPowerSaverApp::LoadSettings()
{
    m_nGracePeriod = GetProfileInt(SETTINGS_SECTION, SETTING_GRACE_PERIOD, DEFAULT_GRACE_PERIOD);
    m_bMainsEnable = GetProfileInt(SETTINGS_SECTION, SETTING_MAINS_ENABLE, DEFAULT_MAINS_ENABLE);
    m_bBatteryEnable = GetProfileInt(SETTINGS_SECTION, SETTING_BATTERY_ENABLE, DEFAULT_BATTERY_ENABLE);
    m_nMainsMode = GetProfileInt(SETTINGS_SECTION, SETTING_MAINS_MODE, DEFAULT_MAINS_MODE);
    m_nBatteryMode = GetProfileInt(SETTINGS_SECTION, SETTING_BATTERY_MODE, DEFAULT_BATTERY_MODE);
    m_nMainsNice = GetProfileInt(SETTINGS_SECTION, SETTING_MAINS_NICE, DEFAULT_MAINS_NICE);
    m_nBatteryNice = GetProfileInt(SETTINGS_SECTION, SETTING_BATTERY_NICE, DEFAULT_BATTERY_NICE);
    g_nDosBox = GetProfileInt(SETTINGS_SECTION, SETTING_DOS_BOX, DEFAULT_DOS_BOX);
    g_nNetActivity = GetProfileInt(SETTINGS_SECTION, SETTING_NET_ACTIVITY, DEFAULT_NET_ACTIVITY);
}

bool CPowerSaverApp::SaveSettings(CPowerSaverDlg& dialog)
{
    // The running program takes the new values whether or not they can be stored.
    CopySettingsFromDialog(dialog, *this);

    const struct {
        const char* name;
        int value;
    } writes[] = {
        {SETTING_GRACE_PERIOD, m_nGracePeriod}, {SETTING_BATTERY_ENABLE, m_bBatteryEnable},
        {SETTING_BATTERY_MODE, m_nBatteryMode}, {SETTING_BATTERY_NICE, m_nBatteryNice},
        {SETTING_MAINS_ENABLE, m_bMainsEnable}, {SETTING_DOS_BOX, g_nDosBox},
        {SETTING_NET_ACTIVITY, g_nNetActivity}, {SETTING_MAINS_MODE, m_nMainsMode},
        {SETTING_MAINS_NICE, m_nMainsNice},
    };
    for (const auto& write : writes) {
        if (!WriteProfileInt(SETTINGS_SECTION, write.name, write.value))
            return true;
    }
    return false;
}

void CUtilityApp::SaveSettingsAndReport(CPowerSaverDlg& dialog)
{
    if (SaveSettings(dialog))
        Alert(IDS_SAVE_FAILED, MB_ICONSTOP);
}
