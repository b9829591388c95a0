#pragma once
#include <map>
#include <memory>

#include "platform/WinUser.h"
#include "platform/Window.h"
#include "platform/afx/Menu.h"
#include "platform/afx/MessageMap.h"
#include "platform/afx/String.h"

// A window object of the program, attached to a window of the platform.
// Its messages go through its message map, then to the window's default processing.
class CWnd : protected platform::WindowEvents {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The window object attached to a platform window, if any.
    static CWnd* FromHandle(HWND hWnd);

    // A dialog's control; the object stays valid while this window exists.
    CWnd* GetDlgItem(int nID) const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCSTR lpszString);
    void GetWindowText(CString& rString) const;
    CWnd* SetFocus();
    BOOL IsIconic() const;
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    BOOL FlashWindow(BOOL bInvert);
    // The window's menu of commands; null where the window has none.
    CMenu* GetSystemMenu(BOOL bRevert);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);

    virtual BOOL DestroyWindow();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Makes this object receive the messages of hWnd.
    BOOL Attach(HWND hWnd);
    HWND Detach();

protected:
    virtual const platform::MessageMap* GetMessageMap() const;
    static const platform::MessageMap* GetThisMessageMap();

    // Routes a message through the message maps; unhandled ones go to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled.
    LRESULT Default();

    // platform::WindowEvents
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool preTranslate(MSG& msg) override;
    void onDestroyed() override;

private:
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    CurrentMessage m_current;
    CMenu m_systemMenu;
    // Wrappers of controls that no object of the program is attached to.
    mutable std::map<HWND, std::unique_ptr<CWnd>> m_temporaryChildren;
};
