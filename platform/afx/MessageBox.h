#pragma once
#include "platform/WinTypes.h"

// A message box over the active window, captioned with the application's name.
int AfxMessageBox(LPCSTR lpszText, UINT nType = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = 0);
