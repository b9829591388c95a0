#pragma once
#include "platform/afx/Afx.h"

// Tells the user of a problem: the exclamation beep first, then a message box
// with one string of the string table (or a text made from one) and the icon,
// and the detail, when given, apart from the string.
void Alert(UINT nIDText, UINT nIcon, LPCSTR lpszDetail = nullptr);
void Alert(LPCSTR lpszText, UINT nIcon);
