#include "app/PowerSaverApp.h"

#include "app/ActivityMonitor.h"
#include "app/Alert.h"
#include "app/BatteryState.h"
#include "app/RunCommandLineInfo.h"
#include "app/StartupStatus.h"
#include "res/resource.h"
#include "settings/DialogSettings.h"
#include "ui/CountdownDlg.h"
#include "ui/PowerSaverDlg.h"

BOOL CPowerSaverApp::InitInstance()
{
    if (const BOOL status = CUtilityApp::InitInstance(); status != 0)
        return status;

    m_bTimerStopped = 1;
    g_hPerfStatKey = nullptr;
    m_bRun = 0;
    m_bBatteryPresent = 0;

    if (!ReadPowerStatus())
        return kStartupNoPowerStatus;

    StartActivityMonitor();

    CRunCommandLineInfo commandLine;
    commandLine.m_bRun = 0;
    ParseCommandLine(commandLine);
    m_bRun = commandLine.m_bRun;

    return m_bRun ? RunUnattended() : RunInteractive();
}

int CPowerSaverApp::RunUnattended()
{
    // The defaults stand in for stored settings that cannot be read: no grounds
    // for a decision, least of all a suspend the user may have switched off.
    if (AlertIfSettingsUnreadable(IDS_SETTINGS_UNREADABLE)) {
        StopActivityMonitor();
        return kStartupSettingsUnreadable;
    }
    if (m_bOnMains) {
        if (!m_bMainsEnable) {
            StopActivityMonitor();
            return kStartupFinished;
        }
        return CountDownAndSuspendWith(PowerSource::kMains);
    }
    if (!m_bBatteryPresent)
        return StopWithAlert(IDS_NO_POWER_SOURCE, kStartupNoPowerSource);
    if (!m_bBatteryEnable)
        return StopWithAlert(IDS_BATTERY_DISABLED, kStartupBatteryDisabled);
    return CountDownAndSuspendWith(PowerSource::kBattery);
}

int CPowerSaverApp::RunInteractive()
{
    // The dialog shows the defaults then, and the user must know they are not the stored ones.
    AlertIfSettingsUnreadable(IDS_SETTINGS_UNREADABLE_SHOWN);
    CPowerSaverDlg dialog(nullptr);
    CopySettingsToDialog(*this, dialog);
    dialog.m_bOnMains = m_bOnMains;
    dialog.m_nBatteryState = m_nBatteryState;
    dialog.m_bBatteryPresent = m_bBatteryPresent;

    m_pMainWnd = &dialog;
    INT_PTR result = -1;
    try {
        result = dialog.DoModal();
    } catch (...) {
        result = -1;
    }
    m_pMainWnd = nullptr;
    // The dialog failed: it could not be shown, or a handler gave up with an exception.
    if (result == -1) {
        dialog.DestroyWindow();
        return kStartupVetoed;
    }
    if (result != IDOK) {
        StopActivityMonitor();
        return kStartupFinished;
    }

    // A failed save is reported here as on "Apply": the user must know that the
    // settings will not be there next time.
    SaveSettingsAndReport(dialog);

    PowerSource source;
    if (m_bOnMains && m_bMainsEnable)
        source = PowerSource::kMains;
    else if (m_bBatteryPresent && m_bBatteryEnable)
        source = PowerSource::kBattery;
    else
        return StopWithAlert(IDS_NO_POWER_SOURCE, kStartupNoPowerSource);
    return CountDownAndSuspendWith(source);
}

int CPowerSaverApp::CountDownAndSuspendWith(PowerSource source)
{
    // A mode the system cannot have is refused now, not after the countdown.
    const bool toDisk = (source == PowerSource::kMains ? m_nMainsMode : m_nBatteryMode) != 0;
    if (!(toDisk ? IsPwrHibernateAllowed() : IsPwrSuspendAllowed())) {
        StopActivityMonitor();
        return AlertSuspendFailed();
    }
    if (!CountdownRanOut()) {
        StopActivityMonitor();
        return kStartupFinished;
    }
    return SuspendWith(source);
}

bool CPowerSaverApp::CountdownRanOut()
{
    if (m_nGracePeriod == 0)
        return true;
    CCountdownDlg countdown(nullptr);
    // A negative period would count down for ages as an unsigned number.
    countdown.m_nSeconds = m_nGracePeriod > 0 ? static_cast<UINT>(m_nGracePeriod) : 0;
    return countdown.DoModal() != IDCANCEL;
}

int CPowerSaverApp::SuspendWith(PowerSource source)
{
    StopActivityMonitor();
    if (g_bActivitySeen)
        return kStartupVetoed;
    const bool mains = source == PowerSource::kMains;
    if (!SetSystemPowerState(mains ? m_nMainsMode : m_nBatteryMode, mains ? m_nMainsNice : m_nBatteryNice))
        return AlertSuspendFailed();
    return kStartupFinished;
}

int CPowerSaverApp::AlertSuspendFailed()
{
    CString format;
    format.LoadString(IDS_SUSPEND_FAILED);
    CString message;
    message.Format(format, GetSystemPowerStateFailure().c_str());
    Alert(message, MB_ICONEXCLAMATION);
    return kStartupSuspendFailed;
}

int CPowerSaverApp::StopWithAlert(UINT nIDText, int nStatus)
{
    StopActivityMonitor();
    Alert(nIDText, MB_ICONEXCLAMATION);
    return nStatus;
}

bool CPowerSaverApp::AlertIfSettingsUnreadable(UINT nIDText)
{
    CString store;
    CString reason;
    if (!GetProfileReadFailure(store, reason))
        return false;
    CString format;
    format.LoadString(nIDText);
    CString message;
    message.Format(format, static_cast<LPCSTR>(store), static_cast<LPCSTR>(reason));
    Alert(message, MB_ICONEXCLAMATION);
    return true;
}

bool CPowerSaverApp::ReadPowerStatus()
{
    SYSTEM_POWER_STATUS status{};
    if (!GetSystemPowerStatus(&status)) {
        Alert(IDS_NO_APM, MB_ICONSTOP);
        return false;
    }
    m_nBatteryState = kBatteryStateOnMains;
    if (status.ACLineStatus == AC_LINE_ONLINE) {
        m_bOnMains = 1;
    } else {
        m_bOnMains = 0;
        m_nBatteryState = kBatteryStateOffMains;
    }
    m_bBatteryPresent = 1;
    // Whole values, not bits: a combination such as high and charging matches none.
    switch (status.BatteryFlag) {
    case BATTERY_FLAG_HIGH:
        m_nBatteryState = kBatteryStateHigh;
        break;
    case BATTERY_FLAG_LOW:
        m_nBatteryState = kBatteryStateLow;
        break;
    case BATTERY_FLAG_CRITICAL:
        m_nBatteryState = kBatteryStateCritical;
        break;
    case BATTERY_FLAG_CHARGING:
        m_nBatteryState = kBatteryStateCharging;
        break;
    default:
        break;
    }
    if (status.BatteryFlag == BATTERY_FLAG_NO_BATTERY)
        m_bBatteryPresent = 0;
    return true;
}
