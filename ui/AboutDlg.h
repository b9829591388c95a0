#pragma once
#include "platform/afx/Afx.h"
#include "res/resource.h"

// The About box: the product and its version, the maker's addresses with buttons
// that open them, and the pictures.
class CAboutDlg final : public CDialog {
public:
    CAboutDlg(const CString& strTitle, CWnd* pParent = nullptr);
    ~CAboutDlg() override;

    CString m_strEmail;
    CString m_strWebAddress;
    CString m_strTitle;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnWebButton();
    void OnMailButton();

    DECLARE_MESSAGE_MAP()
};
