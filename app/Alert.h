#pragma once
#include "platform/afx/Afx.h"

// Tells the user of a problem: the exclamation beep first, then a message box
// with one string of the string table (or a text made from one) and the icon.
void Alert(UINT nIDText, UINT nIcon);
void Alert(LPCSTR lpszText, UINT nIcon);
