/*
 * Fills the Windows version structure from what uname reports about the kernel, and leaves it
 * untouched when that call fails.
 */
#include "platform/linux/startup/LinuxSystemInfo.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

namespace platform {

bool LinuxSystemInfo::version(OSVERSIONINFOA& info)
{
    utsname name{};
    if (uname(&name) != 0)
        return false;
    unsigned major = 0, minor = 0, patch = 0;
    // A release of "6.8.0-45-generic" gives 6, 8 and 0; a part that is not there keeps its zero.
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &patch);
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.dwBuildNumber = patch;
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::snprintf(info.szCSDVersion, sizeof info.szCSDVersion, "%.63s %.63s", name.sysname, name.release);
    return true;
}

}  // namespace platform
