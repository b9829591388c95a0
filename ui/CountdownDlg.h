#pragma once
#include "platform/afx/Afx.h"
#include "res/resource.h"

// The impending-suspend countdown: one big button that cancels, and the seconds left.
class CCountdownDlg final : public CDialog {
public:
    explicit CCountdownDlg(CWnd* pParent = nullptr);

    UINT m_nSeconds = 0;
    BOOL m_bTimerFailed = 0;
    HICON m_hIcon;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()
};
