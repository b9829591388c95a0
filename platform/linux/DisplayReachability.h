#pragma once
#include <chrono>
#include <string>

namespace platform {

// Whether the X server named like DISPLAY accepts a connection, with the user's
// Xauthority, within the bound. A server that never answers (an unreachable
// host, a stopped server) counts as unusable once the bound has passed.
bool xDisplayAnswers(const std::string& name, std::chrono::milliseconds bound);

// Whether a Wayland compositor listens on the socket named like WAYLAND_DISPLAY:
// an absolute path, or a name in runtimeDir.
bool waylandDisplayAnswers(const std::string& name, const std::string& runtimeDir);

}  // namespace platform
