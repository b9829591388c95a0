#pragma once
#include <string>

#include "platform/Platform.h"

namespace platform {

// Whether a display can be had: an X or Wayland display, or a Qt platform named
// explicitly. Without one (cron, ssh, a systemd timer) the program runs on the console.
bool hasDisplay();

// The services of a Linux desktop, or of the console when there is no display.
Services makeLinuxServices(bool display, const std::string& appName);

}  // namespace platform
