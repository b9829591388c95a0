/*
 * Lets the user edit the power settings and shows the current power status as two animations.
 * Settings travel between the members and the controls through DoDataExchange(), and OnApply()
 * hands them to the application to save. The status comes the other way: RefreshPowerStatus()
 * copies it from the application and PlayPowerAnimations() shows it, at start-up and on power
 * broadcasts. UpdateControlStates() and IsLocked() read the same table of controls, so a lock both
 * disables a control and selects its tooltip.
 */
#include "ui/PowerSaverDlg.h"

#include <algorithm>

#include "app/BatteryState.h"
#include "app/PowerSaverApp.h"
#include "platform/AnimationTarget.h"
#include "settings/PowerSettings.h"
#include "ui/AboutDlg.h"
#include "ui/HelpLauncher.h"
#include "ui/SettingsToolTips.h"

namespace {

using platform::AnimationTarget;

constexpr int kGracePeriodMin = 0;
constexpr int kGracePeriodMax = 60;

// What the battery animation shows for each battery state code, from
// kBatteryStateOnMains to kBatteryStateCritical, in words for screen readers,
// which read an animation's window text.
constexpr UINT kBatteryAnimationNames[] = {
    IDS_ANIM_NOT_CHARGING, IDS_ANIM_CHARGING, IDS_ANIM_DISCHARGING, IDS_ANIM_HIGH, IDS_ANIM_LOW, IDS_ANIM_CRITICAL,
};

void SetWindowTextFromString(CWnd& wnd, UINT nID)
{
    CString strText;
    strText.LoadString(nID);
    wnd.SetWindowText(strText);
}

// The controls of each setting, which a lock disables.
constexpr struct {
    UINT nLock;
    // A setting with one control names it twice to fill both places; disabling it a second time
    // changes nothing.
    int nIDControls[2];
} kSettingControls[] = {
    {kLockGracePeriod, {IDC_GRACE_PERIOD, IDC_GRACE_SPIN}},
    {kLockMainsEnable, {IDC_MAINS_ENABLE, IDC_MAINS_ENABLE}},
    {kLockBatteryEnable, {IDC_BATTERY_ENABLE, IDC_BATTERY_ENABLE}},
    {kLockMainsMode, {IDC_MAINS_RAM, IDC_MAINS_DISK}},
    {kLockBatteryMode, {IDC_BATTERY_RAM, IDC_BATTERY_DISK}},
    {kLockMainsNice, {IDC_MAINS_NICE, IDC_MAINS_FORCE}},
    {kLockBatteryNice, {IDC_BATTERY_NICE, IDC_BATTERY_FORCE}},
    {kLockDosBox, {IDC_DOS_BOX, IDC_DOS_BOX}},
    {kLockNetActivity, {IDC_NET_ACTIVITY, IDC_NET_ACTIVITY}},
};

// A probe's box reads "... prevents suspending.", so it is ticked while the probe
// runs, which its setting stores as 0; any other stored value leaves it clear.
void DDX_ProbeCheck(CDataExchange* pDX, int nIDC, BOOL& bProbeSwitch)
{
    // A stored 0 gives 1, a ticked box, and a stored 5 gives 0, a clear one. Saving writes back
    // only 0 or 1, so that 5 becomes 1.
    int bProbeOn = bProbeSwitch == 0;
    DDX_Check(pDX, nIDC, bProbeOn);
    if (pDX->m_bSaveAndValidate)
        bProbeSwitch = bProbeOn ? 0 : 1;
}

CPowerSaverApp& PowerSaverApp()
{
    // The cast is unchecked: it holds only while the application object is a CPowerSaverApp.
    return *static_cast<CPowerSaverApp*>(AfxGetApp());
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPowerSaverDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_ABOUT, OnAbout)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
    ON_BN_CLICKED(IDC_MAINS_ENABLE, OnEnableClicked)
    ON_BN_CLICKED(IDC_BATTERY_ENABLE, OnEnableClicked)
    ON_BN_CLICKED(IDC_HELP_BUTTON, OnHelp)
    ON_MESSAGE(WM_POWERBROADCAST, OnPowerBroadcast)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()
// clang-format on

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
    // Each radio group is exchanged through its first button and yields a position in the group: 0
    // is that first button, here RAM, and -1 means none is selected.
    DDX_Radio(pDX, IDC_MAINS_RAM, m_nMainsMode);
    DDX_Radio(pDX, IDC_BATTERY_RAM, m_nBatteryMode);
    DDX_Radio(pDX, IDC_MAINS_NICE, m_nMainsNice);
    DDX_Radio(pDX, IDC_BATTERY_NICE, m_nBatteryNice);
    // A locked grace period is the administrator's, not the user's to confirm: it
    // is shown but neither taken back nor held to the dialog's range.
    if (!pDX->m_bSaveAndValidate || !(m_nLockedSettings & kLockGracePeriod)) {
        DDX_Text(pDX, IDC_GRACE_PERIOD, m_nGracePeriod);
        DDV_MinMaxInt(pDX, m_nGracePeriod, kGracePeriodMin, kGracePeriodMax);
    }
    DDX_ProbeCheck(pDX, IDC_DOS_BOX, m_bDosBox);
    DDX_ProbeCheck(pDX, IDC_NET_ACTIVITY, m_bNetActivity);
}

BOOL CPowerSaverDlg::OnInitDialog()
{
    // The base call runs DoDataExchange(), which attaches the animation members to their controls;
    // they have no window to open a clip in before that.
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUT_MENU);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // The mains clip never changes, so it is opened once here, while PlayPowerAnimations() picks
    // the battery clip anew each time.
    m_animMains.Open(IDR_AVI_MAINS);
    if (RefreshPowerStatus())
        PlayPowerAnimations();

    // Follows RefreshPowerStatus() because the battery controls depend on m_bBatteryPresent.
    UpdateControlStates();

    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    // The locks are looked up once, here, so m_nLockedSettings must be set before the dialog opens
    // for the tooltips to reflect it.
    for (const SettingsToolTip& tip : kSettingsToolTips)
        m_toolTip.AddTool(GetDlgItem(tip.nIDControl), IsLocked(tip.nIDControl) ? IDS_TIP_LOCKED : tip.nIDText);

    return TRUE;
}

bool CPowerSaverDlg::RefreshPowerStatus()
{
    CPowerSaverApp& app = PowerSaverApp();
    // On failure the dialog keeps all three earlier values, so it does not mix two readings.
    if (!app.ReadPowerStatus())
        return false;
    m_bOnMains = app.m_bOnMains;
    m_nBatteryState = app.m_nBatteryState;
    m_bBatteryPresent = app.m_bBatteryPresent;
    return true;
}

void CPowerSaverDlg::PlayPowerAnimations()
{
    // Off the mains the clip is held still by playing from frame 0 to frame 0 without repeats.
    if (m_bOnMains)
        m_animMains.Play(0, AnimationTarget::kLastFrame, AnimationTarget::kEndlessly);
    else
        m_animMains.Play(0, 0, 0);
    SetWindowTextFromString(m_animMains, m_bOnMains ? IDS_ANIM_ON_MAINS : IDS_ANIM_OFF_MAINS);

    m_animBattery.Close();
    // A missing battery overrides the state code, here as well as in the text and the playback
    // below. With a battery present, every state but charging uses the discharging clip.
    UINT nClip = IDR_AVI_DISCHARGING;
    if (!m_bBatteryPresent)
        nClip = IDR_AVI_NOBATTERY;
    else if (m_nBatteryState == kBatteryStateCharging)
        nClip = IDR_AVI_CHARGING;
    m_animBattery.Open(nClip);
    // The state code indexes the table of names directly, so the codes must count up from 0 in the
    // table's order. A code outside the range gets the "not charging" text instead of reading past
    // the table.
    const bool bKnownState = m_nBatteryState >= kBatteryStateOnMains && m_nBatteryState <= kBatteryStateCritical;
    SetWindowTextFromString(m_animBattery,
                            !m_bBatteryPresent ? IDS_ANIM_NO_BATTERY
                                : bKnownState  ? kBatteryAnimationNames[m_nBatteryState]
                                               : IDS_ANIM_NOT_CHARGING);

    if (!m_bBatteryPresent) {
        m_animBattery.Play(0, AnimationTarget::kLastFrame, AnimationTarget::kEndlessly);
        return;
    }
    // The clip starts at the frame that shows the battery's level.
    switch (m_nBatteryState) {
    case kBatteryStateCharging:
    case kBatteryStateOffMains:
        m_animBattery.Play(0, AnimationTarget::kLastFrame, AnimationTarget::kEndlessly);
        break;
    case kBatteryStateHigh:
        m_animBattery.Play(1, AnimationTarget::kLastFrame, AnimationTarget::kEndlessly);
        break;
    case kBatteryStateLow:
        m_animBattery.Play(2, AnimationTarget::kLastFrame, AnimationTarget::kEndlessly);
        break;
    case kBatteryStateCritical:
        m_animBattery.Play(3, AnimationTarget::kLastFrame, AnimationTarget::kEndlessly);
        break;
    // On mains without charging, or with an unknown code, the clip is opened but not played.
    default:
        break;
    }
}

void CPowerSaverDlg::UpdateControlStates()
{
    // Fetches the enable boxes as the user left them. DoDataExchange() handles them before the
    // grace period, so they are current even when that number fails its range check.
    UpdateData(TRUE);
    for (int nID : {IDC_MAINS_RAM, IDC_MAINS_DISK, IDC_MAINS_NICE, IDC_MAINS_FORCE})
        GetDlgItem(nID)->EnableWindow(m_bMainsEnable != 0);
    const BOOL bBattery = m_bBatteryEnable && m_bBatteryPresent;
    for (int nID : {IDC_BATTERY_RAM, IDC_BATTERY_DISK, IDC_BATTERY_NICE, IDC_BATTERY_FORCE})
        GetDlgItem(nID)->EnableWindow(bBattery);
    GetDlgItem(IDC_BATTERY_ANIM)->EnableWindow(m_bBatteryPresent != 0);
    // The locks come last so that they win over the enabling above: a locked mains mode stays
    // disabled even when mains suspending is ticked.
    for (const auto& setting : kSettingControls) {
        if (m_nLockedSettings & setting.nLock) {
            for (int nID : setting.nIDControls)
                GetDlgItem(nID)->EnableWindow(FALSE);
        }
    }
}

bool CPowerSaverDlg::IsLocked(int nIDControl) const
{
    // A control that is not in the table, such as IDOK or the Apply button, never counts as
    // locked.
    for (const auto& setting : kSettingControls) {
        if ((m_nLockedSettings & setting.nLock)
            && std::ranges::find(setting.nIDControls, nIDControl) != std::end(setting.nIDControls))
            return true;
    }
    return false;
}

void CPowerSaverDlg::OnEnableClicked()
{
    UpdateControlStates();
}

void CPowerSaverDlg::OnApply()
{
    // An unlocked grace period outside 0 to 60 makes the exchange fail, and then nothing is saved.
    if (!UpdateData(TRUE))
        return;
    PowerSaverApp().SaveSettingsAndReport(*this);
}

void CPowerSaverDlg::OnAbout()
{
    CString strTitle;
    strTitle.LoadString(IDS_ABOUT_TITLE);
    CAboutDlg dlgAbout(strTitle, nullptr);
    dlgAbout.DoModal();
}

void CPowerSaverDlg::OnHelp()
{
    OpenHelpFile(this);
}

// Windows uses the low four bits of a system command itself, so they are masked off before
// comparing: 0xF063 counts as 0xF060. IDM_ABOUTBOX must therefore have those bits clear. Other
// commands go to Default(), which keeps moving, sizing and closing at work.
void CPowerSaverDlg::OnSysCommand(UINT nID, LPARAM)
{
    // The About item of the window menu does what the "About" button does.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX)
        OnAbout();
    else
        Default();
}

LRESULT CPowerSaverDlg::OnPowerBroadcast(WPARAM, LPARAM)
{
    // The kind of event is not looked at: any broadcast reads the status again, and the answer is
    // TRUE even when that reading fails.
    if (RefreshPowerStatus())
        PlayPowerAnimations();
    return TRUE;
}

BOOL CPowerSaverDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip sees the message first, because the base class may consume it, for example as a
    // dialog key.
    m_toolTip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CPowerSaverDlg::OnPaint()
{
    // Only the minimised window is painted by hand. Default() has to run before a CPaintDC exists,
    // since creating one validates the area that still needs painting.
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    // Adding 1 rounds an odd gap up: with a 32-pixel icon, a width of 37 gives (5 + 1) / 2 = 3,
    // and a width of 36 gives (4 + 1) / 2 = 2.
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HICON CPowerSaverDlg::OnQueryDragIcon()
{
    return m_hIcon;
}
