#pragma once
#include "platform/WinTypes.h"

class CWnd;

// Drawing on a window while it paints itself.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon);

private:
    HDC m_hDC;
};
