#pragma once
#include "platform/WinTypes.h"

namespace platform {

class DialogWindow;

// The dialogs that are open, for the messages the system sends to every
// top-level window rather than to one.
class TopLevelWindows {
public:
    // Called by a dialog window once it is built, and as it goes.
    static void add(DialogWindow* window);
    static void remove(DialogWindow* window);

    // Hands the message to the receiver of each window that was open when the
    // broadcast began and still is when its turn comes; windows without a
    // receiver are passed over and the answers are not looked at. A handler may
    // open or close windows meanwhile.
    static void broadcast(UINT message, WPARAM wParam, LPARAM lParam);

    static bool anyOpen();

    // Hears of each window as it opens: for a source of broadcasts that is only
    // worth watching once there is a window to tell.
    class Listener {
    public:
        virtual void windowOpened() = 0;

    protected:
        ~Listener() = default;
    };
    static void addListener(Listener* listener);
    static void removeListener(Listener* listener);
};

}  // namespace platform
