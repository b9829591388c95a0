#pragma once
#include <string>

#include "platform/Platform.h"

namespace platform {

// The services of a Linux desktop, or of the console when there is no display
// (cron, ssh, a systemd timer, or a display that cannot be reached).
Services makeLinuxServices(bool display, const std::string& appName);

}  // namespace platform
