#pragma once
#include "platform/WinTypes.h"

// A menu of a window.
class CMenu {
public:
    HMENU m_hMenu = nullptr;

    // MF_SEPARATOR, or MF_STRING with a command ID and its text.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
};
