/*
 * Implements the window interface without drawing anything: fixed properties are read from the
 * resource template, and the changeable ones live in members. Only a change of text is announced,
 * through the callback; the enabled, checked and focus setters just store.
 */
#pragma once
#include <functional>

#include "platform/Window.h"
#include "platform/resources/Resources.h"

namespace platform {

// A control of a dialog shown on the console: its state kept in memory.
class ConsoleControlWindow final : public Window {
public:
    ConsoleControlWindow(Window& dialog, const res::ControlTemplate& control, std::function<void()> onTextChanged);
    ~ConsoleControlWindow() override;

    const res::ControlTemplate& controlTemplate() const { return m_template; }

    int controlId() const override { return m_template.id; }
    Window* parent() const override { return &m_dialog; }
    Window* child(int) override { return nullptr; }
    int childCount() const override { return 0; }
    Window* childAt(int) override { return nullptr; }
    // Stays as the template has it: setEnabled() doesn't alter the WS_DISABLED bit, so ask
    // isEnabled() for the current state.
    DWORD style() const override { return m_template.style; }
    DWORD exStyle() const override { return m_template.exStyle; }
    std::string className() const override { return std::string(m_template.className); }
    std::string text() const override { return m_text; }
    void setText(const std::string& text) override;
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isVisible() const override { return true; }
    int checkState() const override { return m_checked; }
    void setCheckState(int state) override { m_checked = state; }
    void setFocus() override { m_focused = true; }
    bool hasFocus() const override { return m_focused; }
    RECT windowRect() const override;
    RECT clientRect() const override;

private:
    Window& m_dialog;
    // Held by reference, like the dialog, so both must outlive the control.
    const res::ControlTemplate& m_template;
    // Called without a test for emptiness; an empty function would throw std::bad_function_call at
    // the first changed text.
    std::function<void()> m_onTextChanged;
    std::string m_text;
    bool m_enabled = true;
    // Kept exactly as given to setCheckState(), with no range check.
    int m_checked = 0;
    bool m_focused = false;
};

}  // namespace platform
