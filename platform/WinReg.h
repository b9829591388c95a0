#pragma once
// The registry, as far as the program reads it: the system's dynamic statistics.
#include "platform/WinTypes.h"

namespace platform {
class RegistryKey;
}
using HKEY = platform::RegistryKey*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// The root of the dynamic statistics.
inline HKEY const HKEY_DYN_DATA = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000006u));

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;

inline constexpr DWORD REG_BINARY = 3;

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// Fills the buffer with the value; a value larger than *lpcbData fails with
// ERROR_MORE_DATA and leaves in *lpcbData the size the caller must offer.
LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);
LONG RegCloseKey(HKEY hKey);
