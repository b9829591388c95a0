#include "ui/AboutDlg.h"

#include "app/Alert.h"
#include "platform/ShellApi.h"

namespace {

constexpr const char* MAKER_EMAIL = "torpora@ostrelle.example";
constexpr const char* MAKER_WEB_ADDRESS = "https://ostrelle.example/torpora/";
constexpr const char* MAILTO_PREFIX = "mailto: ";

}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_BN_CLICKED(IDC_WEB_BUTTON, OnWebButton)
    ON_BN_CLICKED(IDC_EMAIL_BUTTON, OnMailButton)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(const CString& strTitle, CWnd* pParent)
    : CDialog(IDD_ABOUTBOX, pParent), m_strEmail(MAKER_EMAIL), m_strWebAddress(MAKER_WEB_ADDRESS), m_strTitle(strTitle)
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
    GetDlgItem(IDC_TITLE)->SetWindowText(m_strTitle);
    return TRUE;
}

void CAboutDlg::OnWebButton()
{
    if (!ShellExecuteSucceeded(ShellExecuteA(m_hWnd, "open", MAKER_WEB_ADDRESS, nullptr, nullptr, SW_SHOWNORMAL)))
        Alert(IDS_WEB_FAILED, MB_ICONEXCLAMATION);
}

void CAboutDlg::OnMailButton()
{
    const CString strMailTo = CString(MAILTO_PREFIX) + CString(MAKER_EMAIL);
    if (!ShellExecuteSucceeded(ShellExecuteA(m_hWnd, "open", strMailTo, nullptr, nullptr, SW_SHOWNORMAL)))
        Alert(IDS_EMAIL_FAILED, MB_ICONEXCLAMATION);
}
