/*
 * Copies the executable's path from the installed service into the caller's buffer, terminated
 * even when cut.
 */
#include "platform/WinModule.h"

#include <cstring>
#include <string>

#include "platform/Platform.h"

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (hModule || !lpFilename || nSize == 0)
        return 0;
    const std::string path = platform::current().executable->path();
    if (path.empty())
        return 0;
    // Equal lengths count as cut, since the terminator needs room: "/bin" with nSize 4 copies
    // "/bi" and returns 4.
    const bool cut = path.size() >= nSize;
    const size_t length = cut ? nSize - 1 : path.size();
    std::memcpy(lpFilename, path.data(), length);
    lpFilename[length] = '\0';
    return cut ? nSize : static_cast<DWORD>(length);
}
