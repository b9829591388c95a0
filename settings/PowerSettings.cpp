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
    m_nGracePeriod = GetProfileInt(kSettingsSection, kSettingGracePeriod, kDefaultGracePeriod);
    m_bMainsEnable = GetProfileInt(kSettingsSection, kSettingMainsEnable, kDefaultMainsEnable);
    m_bBatteryEnable = GetProfileInt(kSettingsSection, kSettingBatteryEnable, kDefaultBatteryEnable);
    m_nMainsMode = GetProfileInt(kSettingsSection, kSettingMainsMode, kDefaultMainsMode);
    m_nBatteryMode = GetProfileInt(kSettingsSection, kSettingBatteryMode, kDefaultBatteryMode);
    m_nMainsNice = GetProfileInt(kSettingsSection, kSettingMainsNice, kDefaultMainsNice);
    m_nBatteryNice = GetProfileInt(kSettingsSection, kSettingBatteryNice, kDefaultBatteryNice);
    g_nDosBox = GetProfileInt(kSettingsSection, kSettingDosBox, kDefaultDosBox);
    g_nNetActivity = GetProfileInt(kSettingsSection, kSettingNetActivity, kDefaultNetActivity);
}

bool CPowerSaverApp::SaveSettings(CPowerSaverDlg& dialog)
{
    // The running program takes the new values whether or not they can be stored.
    CopySettingsFromDialog(dialog, *this);

    const struct {
        const char* name;
        int value;
    } writes[] = {
        {kSettingGracePeriod, m_nGracePeriod}, {kSettingBatteryEnable, m_bBatteryEnable},
        {kSettingBatteryMode, m_nBatteryMode}, {kSettingBatteryNice, m_nBatteryNice},
        {kSettingMainsEnable, m_bMainsEnable}, {kSettingDosBox, g_nDosBox},
        {kSettingNetActivity, g_nNetActivity}, {kSettingMainsMode, m_nMainsMode},
        {kSettingMainsNice, m_nMainsNice},
    };
    for (const auto& write : writes) {
        if (!WriteProfileInt(kSettingsSection, write.name, write.value))
            return true;
    }
    return false;
}

void CUtilityApp::SaveSettingsAndReport(CPowerSaverDlg& dialog)
{
    if (SaveSettings(dialog))
        Alert(IDS_SAVE_FAILED, MB_ICONSTOP);
}
