#pragma once
#include <exception>
#include <memory>

#include "platform/afx/Wnd.h"
#include "platform/services/EventLoop.h"

class CDataExchange;

namespace platform {
class DialogWindow;
}

// A modal dialog built from a dialog template of the program's resources.
class CDialog : public CWnd, private platform::ModalSession {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog until EndDialog; returns its result, or -1 when the dialog
    // could not be shown.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    // Moves data between the controls and the fields; FALSE when validation failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual BOOL OnInitDialog();
    BOOL DestroyWindow() override;

protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    // platform::ModalSession
    bool ended() const override { return m_bEnded; }
    UINT templateId() const override { return m_nIDTemplate; }
    platform::DialogWindow& window() override;
    void abandon() override { EndDialog(-1); }
    void fail(std::exception_ptr failure) override;

    CWnd* Owner() const;
    void FocusFirstTabStop();

    std::unique_ptr<platform::DialogWindow> m_window;
    int m_nModalResult = -1;
    bool m_bEnded = false;
    bool m_bRunning = false;
    std::exception_ptr m_failure;
};
