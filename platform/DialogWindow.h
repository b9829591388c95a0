#pragma once
#include "platform/ControlWindow.h"
#include "platform/Window.h"
#include "platform/resources/Resources.h"

namespace platform {

// A dialog window as the window system made it from a template, with its
// controls in template order (the tab order).
class DialogWindow : public Window {
public:
    const res::DialogTemplate& dialogTemplate() const { return m_template; }

    virtual int childCount() const = 0;
    // The control at index in template order; null outside the range.
    virtual ControlWindow* childAt(int index) = 0;
    // The control of this ID; null when there is none.
    ControlWindow* child(int id)
    {
        for (int i = 0; i < childCount(); ++i)
            if (ControlWindow* control = childAt(i); control->controlId() == id)
                return control;
        return nullptr;
    }

    // Shows the dialog and makes it modal.
    virtual void showModal() = 0;
    // Hides it; the window goes when the object is destroyed.
    virtual void hide() = 0;

    // The dialog a window is, or null when it is a control or none.
    static DialogWindow* of(Window* window) { return dynamic_cast<DialogWindow*>(window); }

protected:
    explicit DialogWindow(const res::DialogTemplate& dialogTemplate) : m_template(dialogTemplate) {}

private:
    const res::DialogTemplate& m_template;
};

}  // namespace platform
