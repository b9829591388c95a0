/*
 * Fills the About box and hands the maker's web and mail addresses to the shell when their buttons
 * are clicked. The constructor copies the constants into the fields that DoDataExchange() shows,
 * but the buttons open the constants themselves, so changing a field alters only what is
 * displayed. If the shell call fails, an alert tells the user.
 */
#include "ui/AboutDlg.h"

#include "app/Alert.h"
#include "platform/ShellApi.h"

namespace {

constexpr const char* kMakerEmail = "torpora@ostrelle.example";
constexpr const char* kMakerWebAddress = "https://ostrelle.example/torpora/";
constexpr const char* kMailToPrefix = "mailto: ";

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_BN_CLICKED(IDC_WEB_BUTTON, OnWebButton)
    ON_BN_CLICKED(IDC_EMAIL_BUTTON, OnMailButton)
END_MESSAGE_MAP()
// clang-format on

CAboutDlg::CAboutDlg(const CString& strTitle, CWnd* pParent)
    : CDialog(IDD_ABOUTBOX, pParent), m_strEmail(kMakerEmail), m_strWebAddress(kMakerWebAddress), m_strTitle(strTitle)
{
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EMAIL, m_strEmail);
    DDX_Text(pDX, IDC_WEB_ADDRESS, m_strWebAddress);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The title has no entry in DoDataExchange(), so it is set here, once.
    GetDlgItem(IDC_TITLE)->SetWindowText(m_strTitle);
    return TRUE;
}

void CAboutDlg::OnWebButton()
{
    if (!ShellExecuteSucceeded(ShellExecuteA(m_hWnd, "open", kMakerWebAddress, nullptr, nullptr, SW_SHOWNORMAL)))
        Alert(IDS_WEB_FAILED, MB_ICONEXCLAMATION);
}

void CAboutDlg::OnMailButton()
{
    const CString strMailTo = CString(kMailToPrefix) + CString(kMakerEmail);
    if (!ShellExecuteSucceeded(ShellExecuteA(m_hWnd, "open", strMailTo, nullptr, nullptr, SW_SHOWNORMAL)))
        Alert(IDS_EMAIL_FAILED, MB_ICONEXCLAMATION);
}
