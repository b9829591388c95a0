#include "platform/afx/PaintDC.h"

#include "platform/DeviceContext.h"
#include "platform/afx/Wnd.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_hDC(pWnd && pWnd->m_hWnd ? pWnd->m_hWnd->paintSurface() : nullptr) {}

BOOL CPaintDC::DrawIcon(int x, int y, HICON hIcon)
{
    if (!m_hDC || !hIcon)
        return FALSE;
    m_hDC->drawIcon(x, y, hIcon);
    return TRUE;
}
