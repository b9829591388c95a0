#pragma once
#include <string>

#include "platform/Window.h"
#include "platform/resources/Resources.h"

namespace platform {

class DialogWindow;

// One control of a dialog, made from a control template: the template gives its
// ID, class and styles; the window system keeps its state.
class ControlWindow : public Window {
public:
    const res::ControlTemplate& controlTemplate() const { return m_template; }
    int controlId() const { return m_template.id; }
    // Style bits as the template gave them (WS_..., BS_..., ES_...).
    DWORD style() const { return m_template.style; }
    // The control's class as the template names it ("button", "edit", ...).
    std::string className() const { return std::string(m_template.className); }
    // The dialog the control lies in.
    DialogWindow* parent() const { return &m_dialog; }

    // BST_UNCHECKED (0) or BST_CHECKED (1) for check boxes and radio buttons.
    virtual int checkState() const = 0;
    virtual void setCheckState(int state) = 0;

protected:
    ControlWindow(DialogWindow& dialog, const res::ControlTemplate& control) : m_dialog(dialog), m_template(control) {}

private:
    DialogWindow& m_dialog;
    const res::ControlTemplate& m_template;
};

}  // namespace platform
