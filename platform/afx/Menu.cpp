/*
 * Adds entries to the menu behind m_hMenu; a separator ignores the ID and the text.
 */
#include "platform/afx/Menu.h"

#include "platform/Menu.h"
#include "platform/WinUser.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    if (!m_hMenu)
        return FALSE;
    if (nFlags & MF_SEPARATOR)
        m_hMenu->appendSeparator();
    else
        m_hMenu->appendItem(static_cast<UINT>(nIDNewItem), lpszNewItem ? lpszNewItem : "");
    return TRUE;
}
