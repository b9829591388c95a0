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

    const struct {
        const char* name;
        UINT nLock;
    } locks[] = {
        {kSettingGracePeriod, kLockGracePeriod},     {kSettingMainsEnable, kLockMainsEnable},
        {kSettingBatteryEnable, kLockBatteryEnable}, {kSettingMainsMode, kLockMainsMode},
        {kSettingBatteryMode, kLockBatteryMode},     {kSettingMainsNice, kLockMainsNice},
        {kSettingBatteryNice, kLockBatteryNice},     {kSettingDosBox, kLockDosBox},
        {kSettingNetActivity, kLockNetActivity},
    };
    m_nLockedSettings = 0;
    for (const auto& lock : locks) {
        if (IsProfileValueLocked(kSettingsSection, lock.name))
            m_nLockedSettings |= lock.nLock;
    }
}

bool CPowerSaverApp::SaveSettings(CPowerSaverDlg& dialog)
{
    // The running program takes the new values whether or not they can be stored.
    CopySettingsFromDialog(dialog, *this);

    const struct {
        const char* name;
        int value;
        UINT nLock;
    } writes[] = {
        {kSettingGracePeriod, m_nGracePeriod, kLockGracePeriod},
        {kSettingBatteryEnable, m_bBatteryEnable, kLockBatteryEnable},
        {kSettingBatteryMode, m_nBatteryMode, kLockBatteryMode},
        {kSettingBatteryNice, m_nBatteryNice, kLockBatteryNice},
        {kSettingMainsEnable, m_bMainsEnable, kLockMainsEnable},
        {kSettingDosBox, g_nDosBox, kLockDosBox},
        {kSettingNetActivity, g_nNetActivity, kLockNetActivity},
        {kSettingMainsMode, m_nMainsMode, kLockMainsMode},
        {kSettingMainsNice, m_nMainsNice, kLockMainsNice},
    };
    for (const auto& write : writes) {
        // The administrator's value is not the user's to keep: it stays out of the user's file.
        if (m_nLockedSettings & write.nLock)
            continue;
        if (!WriteProfileInt(kSettingsSection, write.name, write.value))
            return true;
    }
    return false;
}

void CUtilityApp::SaveSettingsAndReport(CPowerSaverDlg& dialog)
{
    if (!SaveSettings(dialog))
        return;
    // The string says what it means for the user; the detail, what to mend.
    CString reason;
    GetProfileWriteFailure(reason);
    Alert(IDS_SAVE_FAILED, MB_ICONSTOP, reason);
}
