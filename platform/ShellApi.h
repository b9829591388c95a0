#pragma once
// The shell: opening documents and addresses.
#include "platform/WinTypes.h"

namespace platform {
class Instance;
}

// The result of ShellExecuteA: a number in the shape of a handle, 32 or less on failure.
using HINSTANCE = platform::Instance*;

inline constexpr int SW_SHOWNORMAL = 1;

// Opens lpFile with lpOperation ("open", or null for the same), a document or an
// address such as "https://..." or "mailto:...". A relative document name is taken
// from lpDirectory, or from the current directory when that is null.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        int nShowCmd);

// Whether ShellExecuteA handed the file on. Its result keeps the shell's old
// numbering, in which the values up to 32 are error codes, so a failure is not
// null: test the result with this, never against null.
inline bool ShellExecuteSucceeded(HINSTANCE hResult)
{
    return reinterpret_cast<INT_PTR>(hResult) > 32;
}
