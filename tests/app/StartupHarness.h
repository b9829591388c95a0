#pragma once
#include <string>
#include <vector>

#include "app/ActivityMonitor.h"
#include "app/PowerSaverApp.h"
#include "platform/fake/FakePlatform.h"
#include "platform/resources/Resources.h"

// One run of the program in process: the fake platform, a fresh application
// object and the process-wide state as a new process has it.
struct StartupHarness {
    platform::fake::FakePlatform platform;
    CPowerSaverApp app;

    StartupHarness()
    {
        g_nDosBox = 0;
        g_nNetActivity = 0;
        g_bActivitySeen = 0;
        g_hPerfStatKey = nullptr;
        platform.powerStatus.set(AC_LINE_ONLINE, 0);
    }

    void setSetting(const std::string& name, int value)
    {
        platform.profile.values["Settings/" + name] = std::to_string(value);
    }

    int run(std::vector<std::string> arguments = {})
    {
        app.SetStartup("Torpora", std::move(arguments));
        return app.InitInstance();
    }

    static std::string text(UINT id)
    {
        const std::string_view* found = platform::res::findString(id);
        return found ? std::string(*found) : std::string();
    }

    // The alerts shown, as "string text|icon", each preceded by its exclamation beep.
    std::vector<std::string> alerts() const
    {
        std::vector<std::string> shown;
        const auto& events = platform.alerts.events;
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind != platform::fake::FakeAlerts::Event::Kind::kBox)
                continue;
            const bool beepedFirst = i > 0 && events[i - 1].kind == platform::fake::FakeAlerts::Event::Kind::kBeep
                && events[i - 1].type == MB_ICONEXCLAMATION;
            shown.push_back((beepedFirst ? "" : "(no beep) ") + events[i].text + "|"
                            + std::to_string(events[i].type & MB_ICONMASK));
        }
        return shown;
    }
};
