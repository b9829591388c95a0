#pragma once
#include "platform/afx/Wnd.h"

namespace platform {
class ToolTips;
}

// The tooltips of a dialog's controls.
class CToolTipCtrl final : public CWnd {
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    void Activate(BOOL bActivate);
    // The tip's text is loaded from the string table each time it is shown.
    BOOL AddTool(CWnd* pWnd, UINT nIDText);
    void RelayEvent(LPMSG lpMsg);

private:
    platform::ToolTips* m_toolTips = nullptr;
};
