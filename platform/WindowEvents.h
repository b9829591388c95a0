#pragma once
#include "platform/WinTypes.h"

namespace platform {

// Receives the messages of a window: its framework object.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Called for input messages before they are dispatched; true swallows the message.
    virtual bool preTranslate(MSG& msg) = 0;
    // The window is going away; its handle must not be used any more.
    virtual void onDestroyed() = 0;
};

}  // namespace platform
