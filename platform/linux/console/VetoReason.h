#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/ActivitySighting.h"

namespace platform {

// The line that tells why a run on the console did not suspend. The program's
// veto is silent, but where there is no display standard error goes to the
// journal or a mail, and whoever reads it should not have to guess.
class VetoReason final {
public:
    // When the console's countdown was shown, on the steady clock.
    struct Countdown {
        std::chrono::nanoseconds shown;
        std::chrono::nanoseconds hidden;
    };

    // appName: printable already. What was seen comes from other programs' names and is made printable.
    static std::string line(std::string_view appName, const ActivitySighting& sighting,
                            const std::optional<Countdown>& countdown);
};

}  // namespace platform
