/*
 * Holds a control's text, enabled flag, check state and focus flag without a screen; of the
 * setters only setText tells the owner, the others just store.
 */
#pragma once
#include <functional>

#include "platform/ControlWindow.h"
#include "platform/resources/Resources.h"

namespace platform {

// A control of a dialog shown on the console: its state kept in memory.
class ConsoleControlWindow final : public ControlWindow {
public:
    // onTextChanged must hold a function, since setText calls it unchecked; construction takes the
    // template's text without calling it.
    ConsoleControlWindow(DialogWindow& dialog, const res::ControlTemplate& control,
                         std::function<void()> onTextChanged);
    ~ConsoleControlWindow() override;

    std::string text() const override { return m_text; }
    void setText(const std::string& text) override;
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    // Constant: no style in the template and no call hides a control here.
    bool isVisible() const override { return true; }
    int checkState() const override { return m_checked; }
    void setCheckState(int state) override { m_checked = state; }
    void setFocus() override { m_focused = true; }
    bool hasFocus() const override { return m_focused; }
    RECT windowRect() const override;
    RECT clientRect() const override;

private:
    std::function<void()> m_onTextChanged;
    std::string m_text;
    bool m_enabled = true;
    // Zero until set, as the constructor takes no check state from the template.
    int m_checked = 0;
    bool m_focused = false;
};

}  // namespace platform
