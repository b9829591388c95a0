#include "ui/PowerSaverDlg.h"

namespace {

constexpr int GRACE_PERIOD_MIN = 0;
constexpr int GRACE_PERIOD_MAX = 60;

}  // namespace

CPowerSaverDlg::CPowerSaverDlg(CWnd* pParent)
    : CDialog(IDD_POWERSAVER_DIALOG, pParent), m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME))
{
}

void CPowerSaverDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BATTERY_ANIM, m_animBattery);
    DDX_Control(pDX, IDC_MAINS_ANIM, m_animMains);
    DDX_Check(pDX, IDC_MAINS_ENABLE, m_bMainsEnable);
    DDX_Check(pDX, IDC_BATTERY_ENABLE, m_bBatteryEnable);
    DDX_Radio(pDX, IDC_MAINS_RAM, m_nMainsMode);
    DDX_Radio(pDX, IDC_BATTERY_RAM, m_nBatteryMode);
    DDX_Radio(pDX, IDC_MAINS_NICE, m_nMainsNice);
    DDX_Radio(pDX, IDC_BATTERY_NICE, m_nBatteryNice);
    DDX_Text(pDX, IDC_GRACE_PERIOD, m_nGracePeriod);
    DDV_MinMaxInt(pDX, m_nGracePeriod, GRACE_PERIOD_MIN, GRACE_PERIOD_MAX);
    DDX_Check(pDX, IDC_DOS_BOX, m_bDosBox);
    DDX_Check(pDX, IDC_NET_ACTIVITY, m_bNetActivity);
}
