#include "platform/WinModule.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ModuleFileOverride.h"

namespace {

std::string executablePath()
{
    if (!platform::ModuleFileOverride::path().empty())
        return platform::ModuleFileOverride::path();
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (hModule || !lpFilename || nSize == 0)
        return 0;
    const std::string path = executablePath();
    if (path.empty())
        return 0;
    const bool cut = path.size() >= nSize;
    const size_t length = cut ? nSize - 1 : path.size();
    std::memcpy(lpFilename, path.data(), length);
    lpFilename[length] = '\0';
    return cut ? nSize : static_cast<DWORD>(length);
}
