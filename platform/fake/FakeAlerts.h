#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/services/Alerts.h"

namespace platform::fake {

// Records beeps and message boxes; every box is answered with OK at once.
class FakeAlerts final : public Alerts {
public:
    struct Event {
        enum class Kind { kBeep, kBox } kind;
        UINT type;
        std::string text;
        std::string caption;
        std::string detail;
    };
    std::vector<Event> events;
    // Runs while a box is "open", for tests that act at that moment.
    std::function<void(const Event&)> onBox;

    void beep(UINT type) override { events.push_back({Event::Kind::kBeep, type, {}, {}, {}}); }

    int messageBox(Window*, const std::string& text, const std::string& caption, UINT type,
                   const std::string& detail) override
    {
        events.push_back({Event::Kind::kBox, type, text, caption, detail});
        if (onBox)
            onBox(events.back());
        return 1;  // IDOK
    }

    std::vector<Event> boxes() const
    {
        std::vector<Event> result;
        for (const Event& event : events)
            if (event.kind == Event::Kind::kBox)
                result.push_back(event);
        return result;
    }
    int beeps() const
    {
        int count = 0;
        for (const Event& event : events)
            count += event.kind == Event::Kind::kBeep;
        return count;
    }
};

}  // namespace platform::fake
