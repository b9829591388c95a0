/*
 * Runs a modal dialog from its template: DoModal creates the window, has OnInitDialog fill the
 * controls, shows it and stays in the event loop until EndDialog. OnOK ends the dialog only once
 * UpdateData has accepted the input, while OnCancel reads nothing. The window is gone when DoModal
 * returns or throws, so results have to be taken from the fields, not from the controls.
 */
#include "platform/afx/Dialog.h"

#include <utility>

#include "platform/DialogWindow.h"
#include "platform/ModalStack.h"
#include "platform/Platform.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/WinApp.h"
#include "platform/resources/Resources.h"

// clang-format off
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()
// clang-format on

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    CDialog::DestroyWindow();
}

CWnd* CDialog::Owner() const
{
    if (m_pParentWnd)
        return m_pParentWnd;
    CWinApp* app = AfxGetApp();
    // A dialog that is itself the main window must not become its own owner.
    if (app && app->m_pMainWnd != this && app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
        return app->m_pMainWnd;
    return nullptr;
}

INT_PTR CDialog::DoModal()
{
    const platform::res::DialogTemplate* dialogTemplate = platform::res::findDialog(static_cast<int>(m_nIDTemplate));
    if (!dialogTemplate)
        return -1;
    CWnd* owner = Owner();
    m_window = platform::current().windows->createDialog(*dialogTemplate, owner ? owner->m_hWnd : nullptr);
    if (!m_window)
        return -1;
    Attach(m_window.get());
    m_nModalResult = -1;
    m_bEnded = false;
    m_failure = nullptr;

    try {
        platform::ModalStack::Entry modal(*this);
        const BOOL focusFirstTabStop = OnInitDialog();
        // OnInitDialog may already have called EndDialog; the dialog is then never shown and the
        // loop never entered.
        if (!m_bEnded) {
            m_window->showModal();
            if (focusFirstTabStop)
                FocusFirstTabStop();
            m_bRunning = true;
            platform::current().eventLoop->runModal(*this);
            m_bRunning = false;
        }
    } catch (...) {
        m_bRunning = false;
        DestroyWindow();
        throw;
    }
    DestroyWindow();
    // A failure handed to fail() is thrown on only here, after the window has been destroyed.
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return m_nModalResult;
}

void CDialog::FocusFirstTabStop()
{
    for (int i = 0; i < m_window->childCount(); ++i) {
        platform::ControlWindow* control = m_window->childAt(i);
        if ((control->style() & WS_TABSTOP) && control->isEnabled() && control->isVisible()) {
            control->setFocus();
            return;
        }
    }
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_window)
        m_window->hide();
    // The loop is told only while it runs; an earlier end is noticed by DoModal through m_bEnded.
    if (m_bRunning)
        platform::current().eventLoop->endModal(*this);
}

BOOL CDialog::DestroyWindow()
{
    // Makes a repeated call harmless, such as the destructor's after DoModal has already destroyed
    // the window.
    if (!m_window)
        return FALSE;
    // The base class works on the handle, which points at the object in m_window, so that object
    // is released last.
    CWnd::DestroyWindow();
    m_window.reset();
    return TRUE;
}

platform::DialogWindow& CDialog::window()
{
    return *m_window;
}

void CDialog::fail(std::exception_ptr failure)
{
    // The first failure is kept; later ones only end the dialog again.
    if (!m_failure)
        m_failure = failure;
    EndDialog(-1);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const platform::DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The close box and Escape cancel, like the dialog's own cancel button.
    if (message == WM_CLOSE) {
        // Sent as a command rather than calling OnCancel, so that a derived class's own entry for
        // IDCANCEL is honoured.
        SendMessage(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
