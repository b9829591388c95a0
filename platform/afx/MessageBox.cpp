/*
 * Shows message boxes through the platform's alert service, passing empty texts in place of null
 * ones.
 */
#include "platform/afx/MessageBox.h"

#include "platform/ModalStack.h"
#include "platform/Platform.h"
#include "platform/afx/String.h"
#include "platform/afx/WinApp.h"

int AfxMessageBox(LPCSTR lpszText, UINT nType, LPCSTR lpszDetail)
{
    CWinApp* app = AfxGetApp();
    const std::string caption = app ? app->m_pszAppName : "";
    return platform::current().alerts->messageBox(platform::ModalStack::activeWindow(), lpszText ? lpszText : "",
                                                  caption, nType, lpszDetail ? lpszDetail : "");
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, LPCSTR lpszDetail)
{
    CString prompt;
    // An ID that is not in the string table leaves the prompt empty, and the box is still shown.
    prompt.LoadString(nIDPrompt);
    return AfxMessageBox(prompt, nType, lpszDetail);
}
