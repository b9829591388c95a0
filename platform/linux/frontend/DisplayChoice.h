#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/frontend/XDisplayProbe.h"

namespace platform {

// Which of the displays the environment names can really be used, decided
// before Qt's GUI starts: Qt gives up on a display it cannot open by ending
// the process, and a stale DISPLAY is ordinary under ssh, cron and systemd.
class DisplayChoice {
public:
    // Probes the displays named by QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY and
    // XDG_SESSION_TYPE, in the order Qt would try them.
    static DisplayChoice fromEnvironment();

    // Whether a display (or a Qt platform that needs none, such as offscreen) can be used.
    bool hasDisplay() const { return !m_qtPlatform.empty(); }
    // The Qt platform to start with, as for -platform: the first that can be used.
    const std::string& qtPlatform() const { return m_qtPlatform; }
    // The variables that named a display that could not be used; empty when one
    // could, or when none was named.
    const std::vector<std::string>& unusable() const { return m_unusable; }
    // The variables that named a display that could not even be tried, and why;
    // empty as unusable() is.
    const std::vector<std::string>& untried() const { return m_untried; }
    const std::string& whyUntried() const { return m_whyUntried; }
    // Why a display named there cannot be used, where the environment itself
    // says so; empty otherwise.
    const std::string& cause() const { return m_cause; }

    // Closes the connection the X display was tried with; call it once Qt has
    // made its own.
    void releaseProbe();

private:
    bool tryPlatform(const std::string& entry, bool named);
    // Notes the variable that named a display left untried; display is its value.
    void markUntried(const std::string& display, const char* variableName, bool named);

    std::string m_qtPlatform;
    std::vector<std::string> m_unusable;
    std::vector<std::string> m_untried;
    std::string m_whyUntried;
    bool m_shortOfDescriptors = false;
    std::string m_cause;
    std::unique_ptr<XDisplayProbe> m_probe;
};

}  // namespace platform
