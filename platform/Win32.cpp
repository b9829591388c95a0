// The Win32-shaped free functions, forwarded to the installed services.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/ModalStack.h"
#include "platform/Platform.h"
#include "platform/WinPower.h"
#include "platform/WinUser.h"
#include "platform/WinVersion.h"
#include "platform/Window.h"
#include "platform/resources/Resources.h"

// Rounds on magnitudes and puts the sign back last, because integer division truncates toward
// zero. For -5 * 1 / 2 the half is 1, the magnitude 5 + 1 = 6, the quotient 3 and the result -3. A
// zero denominator gives -1, which can also be a genuine result.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Widened before multiplying, so the product of two ints cannot overflow.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = (denominator > 0 ? denominator : -denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const long long magnitude = (product < 0 ? -product : product) + half;
    const long long quotient = magnitude / (denominator > 0 ? denominator : -denominator);
    return static_cast<int>(negative ? -quotient : quotient);
}

BOOL MessageBeep(UINT uType)
{
    platform::current().alerts->beep(uType);
    return TRUE;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    const UINT interval = std::max(uElapse, USER_TIMER_MINIMUM);
    platform::EventLoop& loop = *platform::current().eventLoop;
    if (!hWnd) {
        // The callback needs the identifier, but startTimer returns it only after the callback has
        // been built. Sharing the variable lets the callback read the value stored later.
        auto id = std::make_shared<UINT_PTR>(0);
        *id = loop.startTimer(nullptr, 0, interval, [id, lpTimerFunc] {
            if (lpTimerFunc)
                platform::ModalStack::deliver([&] { lpTimerFunc(nullptr, WM_TIMER, *id, 0); });
        });
        return *id;
    }
    // A window timer keeps the caller's identifier. The callback takes precedence; without one,
    // WM_TIMER goes to the window's receiver, looked up at each tick, and is dropped when there is
    // none.
    return loop.startTimer(hWnd, nIDEvent, interval, [hWnd, nIDEvent, lpTimerFunc] {
        if (lpTimerFunc)
            platform::ModalStack::deliver([&] { lpTimerFunc(hWnd, WM_TIMER, nIDEvent, 0); });
        else if (platform::WindowEvents* events = hWnd->events())
            events->onMessage(WM_TIMER, nIDEvent, 0);
    });
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    return platform::current().eventLoop->stopTimer(hWnd, uIDEvent) ? TRUE : FALSE;
}

int GetSystemMetrics(int nIndex)
{
    // The icon size the program's icons are drawn at.
    constexpr int kIconSize = 32;
    return nIndex == SM_CXICON || nIndex == SM_CYICON ? kIconSize : 0;
}

int LoadStringA(UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    const std::string_view* text = platform::res::findString(uID);
    if (!text || !lpBuffer || cchBufferMax <= 0)
        return 0;
    // One byte is kept for the terminator: "Hello" in a buffer of 4 becomes "Hel" and returns 3,
    // so the result is the length copied, not the full length.
    const size_t length = std::min(text->size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(lpBuffer, text->data(), length);
    lpBuffer[length] = '\0';
    return static_cast<int>(length);
}

BOOL GetSystemPowerStatus(LPSYSTEM_POWER_STATUS lpSystemPowerStatus)
{
    if (!lpSystemPowerStatus)
        return FALSE;
    return platform::current().powerStatus->read(*lpSystemPowerStatus) ? TRUE : FALSE;
}

BOOL SetSystemPowerState(BOOL fSuspend, BOOL fForce)
{
    return platform::current().powerState->suspend(fSuspend != FALSE, fForce != FALSE) ? TRUE : FALSE;
}

BOOLEAN IsPwrSuspendAllowed()
{
    // The argument picks the kind of sleep: false asks about suspending to RAM, true about
    // suspending to disk.
    return platform::current().powerState->isAllowed(false) ? TRUE : FALSE;
}

BOOLEAN IsPwrHibernateAllowed()
{
    return platform::current().powerState->isAllowed(true) ? TRUE : FALSE;
}

std::string GetSystemPowerStateFailure()
{
    return platform::current().powerState->failureReason();
}

BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation)
{
    // The caller must set the size field before the call; on a mismatch the service is not asked.
    if (!lpVersionInformation || lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return FALSE;
    return platform::current().system->version(*lpVersionInformation) ? TRUE : FALSE;
}
