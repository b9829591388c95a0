#pragma once
#include "platform/afx/Afx.h"
#include "platform/afx/AnimateCtrl.h"
#include "res/resource.h"

// The settings dialog: a column of settings for mains power, one for battery
// power, and the grace period and activity probes that apply to both.
class CPowerSaverDlg final : public CDialog {
public:
    explicit CPowerSaverDlg(CWnd* pParent = nullptr);

    CAnimateCtrl m_animBattery;
    CAnimateCtrl m_animMains;
    BOOL m_bMainsEnable = 0;
    BOOL m_bBatteryEnable = 0;
    int m_nMainsMode = -1;
    int m_nBatteryMode = -1;
    int m_nMainsNice = -1;
    int m_nBatteryNice = -1;
    int m_nGracePeriod = 0;
    BOOL m_bDosBox = 0;
    BOOL m_bNetActivity = 0;
    BOOL m_bOnMains = 0;
    BOOL m_bBatteryPresent = 0;
    int m_nBatteryState = 0;
    // The settings the administrator has locked (kLock... bits): their controls stay disabled.
    UINT m_nLockedSettings = 0;
    CToolTipCtrl m_toolTip;
    HICON m_hIcon;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Sets both animations from the dialog's copy of the power status.
    void PlayPowerAnimations();
    // Enables the choices that can take effect: a source's when suspending is
    // enabled for it, the battery's only while a battery is present.
    void UpdateControlStates();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnPaint();
    HICON OnQueryDragIcon();
    void OnAbout();
    void OnApply();
    void OnEnableClicked();
    void OnHelp();
    LRESULT OnPowerBroadcast(WPARAM wParam, LPARAM lParam);
    void OnSysCommand(UINT nID, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Takes the application's power status into the dialog; false when it could not be read.
    bool RefreshPowerStatus();
    bool IsLocked(int nIDControl) const;
};
