#pragma once
// The program's own executable file.
#include "platform/WinTypes.h"

namespace platform {
class Module;
}

using HMODULE = platform::Module*;

// Copies the full path of the executable (hModule null; no other module is known
// here) into the buffer, cut to nSize - 1 characters and terminated. Returns the
// length copied, nSize when the path had to be cut, 0 when it is unknown.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
