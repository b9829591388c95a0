#pragma once
#include "app/UtilityApp.h"

class CPowerSaverDlg;

// The program: decides whether, when and how to suspend, all inside InitInstance.
class CPowerSaverApp final : public CUtilityApp {
public:
    // Returns the start-up status.
    BOOL InitInstance() override;
    void LoadSettings() override;
    bool SaveSettings(CPowerSaverDlg& dialog) override;

    // Reads and classifies the power status into the record below; false (after
    // alerting) when the system could not tell.
    bool ReadPowerStatus();
    void StartActivityMonitor();
    void StopActivityMonitor();

    BOOL m_bTimerStopped;
    UINT m_nTimerId;
    BOOL m_bMainsEnable;
    BOOL m_bBatteryEnable;
    int m_nMainsMode;
    int m_nBatteryMode;
    int m_nMainsNice;
    int m_nBatteryNice;
    BOOL m_bRun;
    BOOL m_bOnMains;
    int m_nBatteryState;
    BOOL m_bBatteryPresent;
    int m_nGracePeriod;
    // The settings the administrator has locked (kLock... bits), read with them.
    UINT m_nLockedSettings = 0;

private:
    enum class PowerSource { kMains, kBattery };

    int RunUnattended();
    int RunInteractive();
    // Refuses at once a mode the system cannot have; else runs the countdown, if
    // there is a grace period, then suspends unless the user cancelled.
    int CountDownAndSuspendWith(PowerSource source);
    // The countdown ran out (or there was none); false when the user cancelled.
    bool CountdownRanOut();
    // Closes a path that would suspend: the monitor's veto, then the request.
    int SuspendWith(PowerSource source);
    // Tells why the system would not suspend; the run ends with the status of a refusal.
    int AlertSuspendFailed();
    int StopWithAlert(UINT nIDText, int nStatus);
    // Tells the user, with string nIDText, that the stored settings are there but
    // cannot be read; false, and nothing shown, when they could be read.
    bool AlertIfSettingsUnreadable(UINT nIDText);
};
