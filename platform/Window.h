#pragma once
#include <string>

#include "platform/WinTypes.h"
#include "platform/WindowEvents.h"

namespace platform {

// What every window of the window system has, a dialog or one of its controls:
// a text, a state, a place, and a receiver of its messages. HWND points at one
// of these.
class Window {
public:
    virtual ~Window() = default;

    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isVisible() const = 0;
    virtual void setFocus() = 0;
    virtual bool hasFocus() const = 0;

    // Rectangles in pixels: the window's in its parent's client coordinates
    // (screen coordinates for a dialog), and its own client area.
    virtual RECT windowRect() const = 0;
    virtual RECT clientRect() const = 0;

    // The receiver of the window's messages (its framework object), or null.
    WindowEvents* events() const { return m_events; }
    void setEvents(WindowEvents* events) { m_events = events; }

protected:
    // Tells the receiver that the window is going; its handle must not be used after.
    void notifyDestroyed()
    {
        if (m_events)
            m_events->onDestroyed();
    }

private:
    WindowEvents* m_events = nullptr;
};

}  // namespace platform
