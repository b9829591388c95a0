#pragma once
// The basic types and handles the program is written in.
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using BOOLEAN = BYTE;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPCTSTR = const char*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

namespace platform {
class Window;
class Icon;
class Menu;
class DeviceContext;
}  // namespace platform

// A window of the platform: a dialog or one of its controls.
using HWND = platform::Window*;
using HICON = const platform::Icon*;
using HMENU = platform::Menu*;
using HDC = platform::DeviceContext*;

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};
using LPRECT = RECT*;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

// A message as the thread's message loop hands it on before dispatching it.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
using LPMSG = MSG*;

constexpr WORD LOWORD(DWORD value)
{
    return static_cast<WORD>(value & 0xFFFFu);
}
constexpr WORD HIWORD(DWORD value)
{
    return static_cast<WORD>((value >> 16) & 0xFFFFu);
}
constexpr DWORD MAKELONG(WORD low, WORD high)
{
    return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
}

// Multiplies two 32-bit values and divides by a third, rounding half away from zero.
int MulDiv(int number, int numerator, int denominator);
