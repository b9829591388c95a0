#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "platform/linux/console/VetoReason.h"
#include "platform/services/WindowFactory.h"

namespace platform {

// Windows without a display: a dialog with nothing to set runs on the console;
// for any other the user is told what works instead.
class ConsoleWindowFactory final : public WindowFactory {
public:
    explicit ConsoleWindowFactory(std::string appName, std::FILE* stream = stderr);
    std::unique_ptr<DialogWindow> createDialog(const res::DialogTemplate& dialogTemplate, Window* owner) override;
    // A run the activity monitor vetoed says why in one line.
    void runEnded(int status, const std::optional<ActivitySighting>& firstActivity) override;

    // The program's start-up status for a suspend it refused itself.
    static constexpr int kVetoedStatus = 5;

private:
    std::string m_appName;
    std::FILE* m_stream;
    // The only dialog the console can show is the countdown.
    std::optional<VetoReason::Countdown> m_countdown;
};

}  // namespace platform
