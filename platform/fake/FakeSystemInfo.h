/*
 * Reports version 6.1, build 0, with an empty service pack text and a platform ID the test can
 * change, or fails without touching info when available is false.
 */
#pragma once
#include "platform/services/SystemInfo.h"

namespace platform::fake {

class FakeSystemInfo final : public SystemInfo {
public:
    bool available = true;
    DWORD platformId = VER_PLATFORM_WIN32_NT;

    bool version(OSVERSIONINFOA& info) override
    {
        if (!available)
            return false;
        info.dwMajorVersion = 6;
        info.dwMinorVersion = 1;
        info.dwBuildNumber = 0;
        info.dwPlatformId = platformId;
        info.szCSDVersion[0] = '\0';
        return true;
    }
};

}  // namespace platform::fake
