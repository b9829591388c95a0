#pragma once
#include <string>

#include "platform/WinTypes.h"
#include "platform/WindowEvents.h"

namespace platform {

// A window of the window system: a dialog, or one of its controls.
// HWND points at one of these.
class Window {
public:
    virtual ~Window() = default;

    // The control ID, or 0 for a dialog.
    virtual int controlId() const = 0;
    // The dialog a control lies in; null for a dialog.
    virtual Window* parent() const = 0;
    // A dialog's control by ID; null when there is none.
    virtual Window* child(int id) = 0;
    // A dialog's controls in template order (the tab order).
    virtual int childCount() const = 0;
    virtual Window* childAt(int index) = 0;

    // Style bits as the template gave them (WS_..., BS_..., ES_...).
    virtual DWORD style() const = 0;
    virtual DWORD exStyle() const = 0;
    // The control's class as the template names it ("button", "edit", ...).
    virtual std::string className() const = 0;

    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isVisible() const = 0;
    // BST_UNCHECKED (0) or BST_CHECKED (1) for check boxes and radio buttons.
    virtual int checkState() const = 0;
    virtual void setCheckState(int state) = 0;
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

// A dialog window as the window system made it from a template.
class DialogWindow : public Window {
public:
    // Shows the dialog and makes it modal.
    virtual void showModal() = 0;
    // Hides it; the window goes when the object is destroyed.
    virtual void hide() = 0;
};

}  // namespace platform
