#pragma once
#include "platform/WinTypes.h"

// A message box over the active window, captioned with the application's name.
// A detail, when given, is shown apart from the text, for who wants to know more.
int AfxMessageBox(LPCSTR lpszText, UINT nType = 0, LPCSTR lpszDetail = nullptr);
int AfxMessageBox(UINT nIDPrompt, UINT nType = 0, LPCSTR lpszDetail = nullptr);
