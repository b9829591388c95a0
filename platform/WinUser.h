#pragma once
// Messages, message boxes, beeps and timers of the window system.
#include "platform/WinStyles.h"
#include "platform/WinTypes.h"

inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_POWERBROADCAST = 0x0218;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr UINT BN_CLICKED = 0;

// What a WM_POWERBROADCAST is about.
inline constexpr WPARAM PBT_APMQUERYSUSPEND = 0x0000;
inline constexpr WPARAM PBT_APMPOWERSTATUSCHANGE = 0x000A;

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_CLOSE = 0xF060;

inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;

inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;

inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONSTOP = 0x00000010;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONMASK = 0x000000F0;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Sounds the system's alert sound for the given message-box type.
BOOL MessageBeep(UINT uType);

// The shortest timer interval, in milliseconds, as the window system keeps it:
// SetTimer raises a shorter one to it, and animations tick no faster.
inline constexpr UINT USER_TIMER_MINIMUM = 10;

// A thread timer when hWnd is null: the platform chooses the identifier and calls
// lpTimerFunc from the thread's message loops. Intervals below USER_TIMER_MINIMUM
// are raised to it. Returns 0 when no timer was made.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// Sizes of the window system's elements, in pixels.
int GetSystemMetrics(int nIndex);

// Loads a string of the program's string table into the buffer; returns its length, 0 when absent.
int LoadStringA(UINT uID, LPSTR lpBuffer, int cchBufferMax);
