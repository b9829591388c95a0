/*
 * Shows a control's tooltip after a delay, driven by the mouse messages passed to relay. A move
 * onto another registered control restarts the timer, and its timeout shows the text at the last
 * known position.
 */
#include "platform/qt/QtToolTips.h"

#include <QToolTip>

#include "platform/WinUser.h"
#include "platform/qt/QtControlWindow.h"

namespace platform {

QtToolTips::QtToolTips()
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(kInitialDelayMs);
    QObject::connect(&m_delay, &QTimer::timeout, [this] { show(); });
}

void QtToolTips::activate(bool active)
{
    m_active = active;
    if (!active)
        hide();
}

void QtToolTips::addTool(Window& control, std::function<std::string()> text)
{
    m_tools[&control] = std::move(text);
}

void QtToolTips::relay(const MSG& msg)
{
    if (!m_active)
        return;
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP) {
        // This also forgets the pending tool, so the next move over the same control starts the
        // delay afresh.
        hide();
        return;
    }
    if (msg.message != WM_MOUSEMOVE)
        return;
    Window* tool = m_tools.count(msg.hwnd) ? msg.hwnd : nullptr;
    m_position = QPoint(msg.pt.x, msg.pt.y);
    // Moves within one tool update the position but do not restart the timer.
    if (tool == m_pending)
        return;
    hide();
    // Set after hide, which clears it.
    m_pending = tool;
    if (tool)
        m_delay.start();
}

std::optional<std::string> QtToolTips::toolText(Window& control) const
{
    const auto found = m_tools.find(&control);
    if (found == m_tools.end())
        return std::nullopt;
    return found->second();
}

void QtToolTips::show()
{
    auto* control = dynamic_cast<QtControlWindow*>(m_pending);
    if (!control || !control->widget())
        return;
    QWidget* widget = control->widget();
    // The text is asked for at this moment, so it reflects the current state.
    QToolTip::showText(widget->mapToGlobal(m_position), QString::fromStdString(m_tools[m_pending]()), widget,
                       widget->rect());
}

void QtToolTips::hide()
{
    m_delay.stop();
    m_pending = nullptr;
    QToolTip::hideText();
}

}  // namespace platform
