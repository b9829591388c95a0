#pragma once
#include <QPoint>
#include <QTimer>
#include <map>

#include "platform/ToolTips.h"

namespace platform {

class QtControlWindow;

// Tooltips drawn with QToolTip: a tip shows once the relayed mouse moves have
// rested on a tool for a moment, and a click hides it.
class QtToolTips final : public ToolTips {
public:
    static constexpr int kInitialDelayMs = 500;

    QtToolTips();

    void activate(bool active) override;
    void addTool(Window& control, std::function<std::string()> text) override;
    void relay(const MSG& msg) override;
    std::optional<std::string> toolText(Window& control) const override;
    Window* pendingTool() const override { return m_pending; }

private:
    void show();
    void hide();

    bool m_active = false;
    std::map<Window*, std::function<std::string()>> m_tools;
    Window* m_pending = nullptr;
    QPoint m_position;
    QTimer m_delay;
};

}  // namespace platform
