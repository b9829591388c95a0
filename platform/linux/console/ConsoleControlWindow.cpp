/*
 * Keeps a dialog control's state in memory, starting from its template, and reports a changed text
 * through a callback; nothing here draws.
 */
#include "platform/linux/console/ConsoleControlWindow.h"

#include "platform/WinStyles.h"

namespace platform {

ConsoleControlWindow::ConsoleControlWindow(DialogWindow& dialog, const res::ControlTemplate& control,
                                           std::function<void()> onTextChanged)
    : ControlWindow(dialog, control), m_onTextChanged(std::move(onTextChanged)), m_text(control.text),
      m_enabled(!(control.style & WS_DISABLED))
{
}

ConsoleControlWindow::~ConsoleControlWindow()
{
    notifyDestroyed();
}

void ConsoleControlWindow::setText(const std::string& text)
{
    // An equal text ends here, so the callback, with which ConsoleDialogWindow renders its line
    // again, runs only on a real change.
    if (text == m_text)
        return;
    m_text = text;
    m_onTextChanged();
}

RECT ConsoleControlWindow::windowRect() const
{
    // Template coordinates, unconverted: x 10 and cx 50 give a right edge of 60.
    const res::ControlTemplate& control = controlTemplate();
    return RECT{control.x, control.y, control.x + control.cx, control.y + control.cy};
}

RECT ConsoleControlWindow::clientRect() const
{
    return RECT{0, 0, controlTemplate().cx, controlTemplate().cy};
}

}  // namespace platform
