#pragma once
// The activity monitor's process-wide state: its probe switches, what it saw and its key.
#include "platform/WinReg.h"
#include "platform/afx/Afx.h"

// The probes run while their switch is 0; any other value keeps them off.
extern int g_nDosBox;
extern int g_nNetActivity;
// Set once a probe saw activity; never cleared.
extern int g_bActivitySeen;
// The statistics key while the monitor runs, else null.
extern HKEY g_hPerfStatKey;
extern const CString g_strPerfStatKey;

// One probe pass; called by the thread timer from the message loops.
void ActivityTimerProc(HWND hwnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
