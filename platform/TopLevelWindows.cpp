#include "platform/TopLevelWindows.h"

#include <algorithm>
#include <vector>

#include "platform/DialogWindow.h"

namespace platform {
namespace {

struct OpenWindow {
    DialogWindow* window;
    // Counts up with each window opened, so the list stays in this order.
    unsigned long long serial;
};

std::vector<OpenWindow>& openWindows()
{
    static std::vector<OpenWindow> open;
    return open;
}

unsigned long long g_nextSerial = 1;

std::vector<TopLevelWindows::Listener*>& listeners()
{
    static std::vector<TopLevelWindows::Listener*> all;
    return all;
}

// The first window opened after the one of serial done and before end.
const OpenWindow* nextOpen(unsigned long long done, unsigned long long end)
{
    const auto found =
        std::ranges::find_if(openWindows(), [done](const OpenWindow& open) { return open.serial > done; });
    return found != openWindows().end() && found->serial < end ? &*found : nullptr;
}

}  // namespace

void TopLevelWindows::add(DialogWindow* window)
{
    openWindows().push_back({window, g_nextSerial++});
    // A copy, as a listener may come or go on hearing it.
    const std::vector<Listener*> hearing = listeners();
    for (Listener* listener : hearing)
        if (std::ranges::find(listeners(), listener) != listeners().end())
            listener->windowOpened();
}

void TopLevelWindows::remove(DialogWindow* window)
{
    std::erase_if(openWindows(), [window](const OpenWindow& open) { return open.window == window; });
}

bool TopLevelWindows::anyOpen()
{
    return !openWindows().empty();
}

void TopLevelWindows::addListener(Listener* listener)
{
    listeners().push_back(listener);
}

void TopLevelWindows::removeListener(Listener* listener)
{
    std::erase(listeners(), listener);
}

void TopLevelWindows::broadcast(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may open and close windows, so each turn looks the next one up
    // in the list as it is then. Windows opened meanwhile, even where a closed
    // one stood in memory, wait for the next broadcast.
    const unsigned long long end = g_nextSerial;
    unsigned long long done = 0;
    while (const OpenWindow* next = nextOpen(done, end)) {
        done = next->serial;
        if (WindowEvents* events = next->window->events())
            events->onMessage(message, wParam, lParam);
    }
}

}  // namespace platform
