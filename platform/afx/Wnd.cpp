/*
 * Links a program-side window object to a platform window. Attaching registers the object as the
 * window's event receiver; messages then arrive in onMessage, run inside a ModalStack delivery and
 * reach WindowProc, which searches the message maps before falling back to DefWindowProc. Calls in
 * the other direction go straight to m_hWnd, which is null while nothing is attached. GetDlgItem
 * hands out cached wrappers, which hold a handle but are not registered for messages.
 */
#include "platform/afx/Wnd.h"

#include "platform/DesktopFrame.h"
#include "platform/DialogWindow.h"
#include "platform/ModalStack.h"
#include "platform/Platform.h"
#include "platform/afx/WinApp.h"

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Each wrapper's destructor runs Detach, which reads its control's event receiver, so the
    // wrappers have to go while the controls still exist.
    m_temporaryChildren.clear();
    Detach();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    return hWnd ? dynamic_cast<CWnd*>(hWnd->events()) : nullptr;
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd || m_hWnd)
        return FALSE;
    m_hWnd = hWnd;
    m_hWnd->setEvents(this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    // Another object may have become the receiver since, and a wrapper was never registered; in
    // both cases the window's current receiver must stay.
    if (hWnd && hWnd->events() == this)
        hWnd->setEvents(nullptr);
    m_hWnd = nullptr;
    return hWnd;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    platform::DialogWindow* dialog = platform::DialogWindow::of(m_hWnd);
    HWND child = dialog ? dialog->child(nID) : nullptr;
    if (!child)
        return nullptr;
    if (CWnd* attached = FromHandle(child))
        return attached;
    // The first request creates an empty slot; later ones return the same wrapper, so the pointer
    // holds until the map is cleared.
    std::unique_ptr<CWnd>& wrapper = m_temporaryChildren[child];
    if (!wrapper) {
        wrapper = std::make_unique<CWnd>();
        wrapper->m_hWnd = child;  // a wrapper only reads and writes; it takes no messages
    }
    return wrapper.get();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_hWnd)
        return FALSE;
    // The result is the state before the call, not success: enabling a disabled window gives TRUE,
    // enabling it again gives FALSE.
    const BOOL wasDisabled = !m_hWnd->isEnabled();
    m_hWnd->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd && m_hWnd->isEnabled();
}

void CWnd::SetWindowText(LPCSTR lpszString)
{
    if (m_hWnd)
        m_hWnd->setText(lpszString ? lpszString : "");
}

void CWnd::GetWindowText(CString& rString) const
{
    rString = m_hWnd ? CString(m_hWnd->text()) : CString();
}

CWnd* CWnd::SetFocus()
{
    if (m_hWnd)
        m_hWnd->setFocus();
    return nullptr;
}

BOOL CWnd::IsIconic() const
{
    const platform::DesktopFrame* frame = platform::DesktopFrame::of(m_hWnd);
    return frame && frame->isIconic();
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    *lpRect = m_hWnd ? m_hWnd->clientRect() : RECT{};
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    *lpRect = m_hWnd ? m_hWnd->windowRect() : RECT{};
}

BOOL CWnd::FlashWindow(BOOL bInvert)
{
    if (!m_hWnd)
        return FALSE;
    if (platform::DesktopFrame* frame = platform::DesktopFrame::of(m_hWnd))
        frame->flash(bInvert != FALSE);
    return TRUE;
}

CMenu* CWnd::GetSystemMenu(BOOL)
{
    platform::DesktopFrame* frame = platform::DesktopFrame::of(m_hWnd);
    // The result points to a member that each call refills, so it must not be kept beyond this
    // object or deleted.
    m_systemMenu.m_hMenu = frame ? frame->systemMenu() : nullptr;
    return m_systemMenu.m_hMenu ? &m_systemMenu : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Calls WindowProc directly, so unlike onMessage it does not pass through ModalStack::deliver.
    return m_hWnd ? WindowProc(message, wParam, lParam) : 0;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return m_hWnd ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return m_hWnd ? ::KillTimer(m_hWnd, nIDEvent) : FALSE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    // Needs the handle, so it must come before Detach sets m_hWnd to null.
    platform::current().eventLoop->stopTimers(m_hWnd);
    m_temporaryChildren.clear();
    Detach();
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

const platform::MessageMap* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

const platform::MessageMap* CWnd::GetThisMessageMap()
{
    // The end of every map chain: no base, and one entry whose null handler stops the search loop
    // in WindowProc.
    static const platform::MessageMapEntry entries[] = {{0, 0, 0, nullptr}};
    static const platform::MessageMap map{nullptr, entries};
    return &map;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may send further messages to this object. Restoring the outer message on every way
    // out keeps Default correct after such a nested call; it also means the object must outlive
    // its handlers.
    const CurrentMessage outer = m_current;
    m_current = {message, wParam, lParam};
    struct Restore {
        CWnd& wnd;
        CurrentMessage saved;
        ~Restore() { wnd.m_current = saved; }
    } restore{*this, outer};

    // The virtual GetMessageMap starts the search at the most derived class, so the first match
    // there hides a base class's handler.
    for (const platform::MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const platform::MessageMapEntry* entry = map->entries; entry->handler; ++entry) {
            if (entry->message != message)
                continue;
            // For commands the message number is not enough: wParam 0x000103E9 matches only an
            // entry with notify code 1 and control 1001.
            if (message == WM_COMMAND
                && (entry->notifyCode != HIWORD(static_cast<DWORD>(wParam))
                    || entry->controlId != LOWORD(static_cast<DWORD>(wParam))))
                continue;
            return entry->handler(*this, wParam, lParam);
        }
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a desktop's frame does anything with a message nobody handled.
    platform::DesktopFrame* frame = platform::DesktopFrame::of(m_hWnd);
    return frame ? frame->defaultProcessing(message, wParam, lParam) : 0;
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    platform::ModalStack::deliver([&] { result = WindowProc(message, wParam, lParam); });
    return result;
}

bool CWnd::preTranslate(MSG& msg)
{
    bool swallowed = false;
    platform::ModalStack::deliver([&] { swallowed = PreTranslateMessage(&msg) != FALSE; });
    return swallowed;
}

void CWnd::onDestroyed()
{
    m_temporaryChildren.clear();
    // Detach would read and write the window, which is going away, so only the handle is cleared.
    m_hWnd = nullptr;
}
