/*
 * Passes tooltip calls on to the ToolTips object of the parent's frame, which Create has to find
 * first; until then AddTool returns FALSE and the other calls do nothing.
 */
#include "platform/afx/ToolTipCtrl.h"

#include "platform/DesktopFrame.h"
#include "platform/ToolTips.h"
#include "platform/afx/String.h"

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD)
{
    platform::DesktopFrame* frame = pParentWnd ? platform::DesktopFrame::of(pParentWnd->m_hWnd) : nullptr;
    m_toolTips = frame ? frame->toolTips() : nullptr;
    return m_toolTips != nullptr;
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    if (m_toolTips)
        m_toolTips->activate(bActivate != FALSE);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText)
{
    if (!m_toolTips || !pWnd || !pWnd->m_hWnd)
        return FALSE;
    // The ID is captured by value, because the function runs after AddTool has returned.
    m_toolTips->addTool(*pWnd->m_hWnd, [nIDText] {
        CString text;
        text.LoadString(nIDText);
        return text.str();
    });
    return TRUE;
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    if (m_toolTips && lpMsg)
        m_toolTips->relay(*lpMsg);
}
