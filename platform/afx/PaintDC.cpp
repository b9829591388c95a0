/*
 * Draws on the paint surface of a window's frame, fetched once in the constructor; without a
 * surface DrawIcon returns FALSE.
 */
#include "platform/afx/PaintDC.h"

#include "platform/DesktopFrame.h"
#include "platform/DeviceContext.h"
#include "platform/afx/Wnd.h"

CPaintDC::CPaintDC(CWnd* pWnd)
{
    platform::DesktopFrame* frame = pWnd ? platform::DesktopFrame::of(pWnd->m_hWnd) : nullptr;
    m_hDC = frame ? frame->paintSurface() : nullptr;
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON hIcon)
{
    if (!m_hDC || !hIcon)
        return FALSE;
    m_hDC->drawIcon(x, y, hIcon);
    return TRUE;
}
