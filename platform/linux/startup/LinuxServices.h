#pragma once
#include <string>

#include "platform/Platform.h"
#include "platform/linux/frontend/FrontEnd.h"

namespace platform {

// The services of Linux, with the windows, message boxes and icons of the front
// end: a desktop's, or the console's when there is no display (cron, ssh, a
// systemd timer, or a display that cannot be reached).
Services makeLinuxServices(FrontEnd& frontEnd, const std::string& appName);

}  // namespace platform
