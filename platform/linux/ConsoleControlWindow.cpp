/*
 * Starts a control from its template's text and WS_DISABLED bit, then reports text changes to its
 * owner through a callback.
 */
#include "platform/linux/ConsoleControlWindow.h"

#include "platform/WinStyles.h"

namespace platform {

ConsoleControlWindow::ConsoleControlWindow(Window& dialog, const res::ControlTemplate& control,
                                           std::function<void()> onTextChanged)
    : m_dialog(dialog),
      m_template(control),
      m_onTextChanged(std::move(onTextChanged)),
      m_text(control.text),
      m_enabled(!(control.style & WS_DISABLED))
{
}

ConsoleControlWindow::~ConsoleControlWindow()
{
    // Called here because virtual calls made from the base destructor would no longer reach this
    // class.
    notifyDestroyed();
}

void ConsoleControlWindow::setText(const std::string& text)
{
    if (text == m_text)
        return;
    // Stored before the callback, which can then read the new text.
    m_text = text;
    m_onTextChanged();
}

RECT ConsoleControlWindow::windowRect() const
{
    // The template gives a size, not corners: x 10 with cx 50 makes right 60.
    return RECT{m_template.x, m_template.y, m_template.x + m_template.cx, m_template.y + m_template.cy};
}

RECT ConsoleControlWindow::clientRect() const
{
    return RECT{0, 0, m_template.cx, m_template.cy};
}

}  // namespace platform
