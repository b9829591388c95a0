#pragma once
#include "platform/Afx.h"
#include "platform/afx/AnimateCtrl.h"
#include "res/resource.h"

// The settings dialog: a column of settings for mains power, one for battery
// power, and the grace period and activity probes that apply to both.
class CPowerSaverDlg : public CDialog {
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
    HICON m_hIcon;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
