#pragma once
#include "platform/afx/Afx.h"

class CPowerSaverDlg;

// What a small settings-driven utility needs: the platform check, the locale,
// the profile store's root and the settings hooks.
class CUtilityApp : public CWinApp {
public:
    // 0 when start-up may go on, 101 when it must stop (the reverse of the framework's rule).
    BOOL InitInstance() override;

    // Fills the settings from the profile store.
    virtual void LoadSettings() = 0;
    // Takes the settings out of the dialog and writes them; true when a write failed.
    virtual bool SaveSettings(CPowerSaverDlg& dialog) = 0;
    // SaveSettings, and tells the user when a write failed.
    virtual void SaveSettingsAndReport(CPowerSaverDlg& dialog);
};
