/*
 * Rejects a system whose version cannot be read or whose platform is unknown, then prepares
 * locale, profile root and settings in that order.
 */
#include "app/UtilityApp.h"

#include <clocale>

#include "app/Alert.h"
#include "app/StartupStatus.h"
#include "res/resource.h"

BOOL CUtilityApp::InitInstance()
{
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) {
        Alert(IDS_NO_VERSION, MB_ICONSTOP);
        return kStartupUnsupported;
    }
    if (version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS && version.dwPlatformId != VER_PLATFORM_WIN32_NT) {
        Alert(IDS_NOT_WIN32, MB_ICONSTOP);
        return kStartupUnsupported;
    }
    // Must precede command line parsing, which decodes characters by this locale.
    std::setlocale(LC_ALL, "");
    SetRegistryKey(IDS_COMPANY);
    LoadSettings();
    Enable3dControls();
    return 0;
}
