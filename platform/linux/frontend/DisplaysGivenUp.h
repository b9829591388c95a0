#pragma once
#include <string>
#include <vector>

namespace platform {

// The displays the environment named that were given up, and why.
struct DisplaysGivenUp {
    // The variables that named them (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM).
    std::vector<std::string> variables;
    // Why, as far as it is known; empty where it is not.
    std::string reason;
};

}  // namespace platform
