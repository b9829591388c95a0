/*
 * Counts m_nSeconds down by one per timer tick, beeping and flashing, and closes with IDOK when
 * the time is up. OnInitDialog() starts the timer, OnTimer() does the counting and DestroyWindow()
 * stops the timer if it was started.
 */
#include "ui/CountdownDlg.h"

namespace {

constexpr UINT_PTR kCountdownTimerId = 20;
constexpr UINT kCountdownTimerPeriodMs = 1000;

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CCountdownDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()
// clang-format on

CCountdownDlg::CCountdownDlg(CWnd* pParent)
    : CDialog(IDD_COUNTDOWN, pParent), m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME))
{
}

void CCountdownDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SECONDS, m_nSeconds);
}

BOOL CCountdownDlg::OnInitDialog()
{
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    if (SetTimer(kCountdownTimerId, kCountdownTimerPeriodMs, nullptr) == kCountdownTimerId) {
        m_bTimerFailed = 0;
    } else {
        // Without a timer the count could not end, so the dialog closes with IDOK, as after a
        // finished count; this flag tells the two apart.
        m_bTimerFailed = 1;
        EndDialog(IDOK);
    }
    CDialog::OnInitDialog();
    return TRUE;
}

void CCountdownDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kCountdownTimerId) {
        const UINT nSeconds = m_nSeconds;
        MessageBeep(MB_ICONEXCLAMATION);
        FlashWindow(nSeconds & 1);
        if (nSeconds <= 3)
            MessageBeep(MB_ICONEXCLAMATION);
        // Tested before the decrement because m_nSeconds is unsigned and would wrap below zero.
        // Starting from 2, two ticks show 1 and 0, and the third closes the dialog.
        if (nSeconds == 0) {
            EndDialog(IDOK);
        } else {
            --m_nSeconds;
            UpdateData(FALSE);
        }
    }
    Default();
}

BOOL CCountdownDlg::DestroyWindow()
{
    if (m_hWnd && !m_bTimerFailed)
        KillTimer(kCountdownTimerId);
    return CDialog::DestroyWindow();
}
