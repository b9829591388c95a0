// The registry calls, on the dynamic statistics service.
#include <cstring>
#include <memory>
#include <set>
#include <span>

#include "platform/Platform.h"
#include "platform/WinReg.h"

namespace platform {

// An open key of the statistics, bound to the service it was opened on.
class RegistryKey {
public:
    // Holds only a reference, so the statistics service must outlive each key opened on it.
    explicit RegistryKey(DynamicStatistics& statistics) : m_statistics(statistics) {}
    DynamicStatistics& m_statistics;
};

namespace {

constexpr const char* kStatisticsKeyPath = "PerfStats\\StatData";

std::set<std::unique_ptr<RegistryKey>>& openKeys()
{
    static std::set<std::unique_ptr<RegistryKey>> keys;
    return keys;
}

// Compares addresses without dereferencing the handle, so null or the root constant HKEY_DYN_DATA
// is simply not found.
bool isOpen(HKEY key)
{
    for (const auto& open : openKeys())
        if (open.get() == key)
            return true;
    return false;
}

bool hasOpenKeys(const DynamicStatistics& statistics)
{
    for (const auto& open : openKeys())
        if (&open->m_statistics == &statistics)
            return true;
    return false;
}

}  // namespace
}  // namespace platform

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    if (hKey != HKEY_DYN_DATA || !lpSubKey || std::strcmp(lpSubKey, platform::kStatisticsKeyPath) != 0)
        return ERROR_FILE_NOT_FOUND;
    platform::DynamicStatistics* statistics = platform::current().statistics.get();
    // The service is asked to open for each key, while RegCloseKey closes it only with the last
    // one.
    if (!statistics || !statistics->open())
        return ERROR_FILE_NOT_FOUND;
    auto key = std::make_unique<platform::RegistryKey>(*statistics);
    *phkResult = key.get();
    // Ownership passes to the set; the raw pointer given to the caller stays valid because moving
    // a unique_ptr does not move the key itself.
    platform::openKeys().insert(std::move(key));
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (!platform::isOpen(hKey))
        return ERROR_INVALID_HANDLE;
    // A null lpData is allowed: the caller then learns just the type, the size or whether the
    // value exists.
    if (!lpValueName || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    const std::optional<std::span<const unsigned char>> value = hKey->m_statistics.query(lpValueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (lpType)
        *lpType = REG_BINARY;
    if (!lpcbData)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(value->size());
    // The offered size is saved before the needed one overwrites it. With 2 bytes offered and 4
    // needed, *lpcbData becomes 4, the buffer stays untouched and ERROR_MORE_DATA is returned.
    const DWORD offered = *lpcbData;
    *lpcbData = needed;
    if (!lpData)
        return ERROR_SUCCESS;
    if (offered < needed)
        return ERROR_MORE_DATA;
    std::memcpy(lpData, value->data(), needed);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey)
{
    auto& keys = platform::openKeys();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it->get() == hKey) {
            // Taken before the erase, which destroys the key that hKey points to.
            platform::DynamicStatistics& statistics = hKey->m_statistics;
            keys.erase(it);
            // Checked after the erase so that the key being closed does not count itself; other
            // keys on the same service keep it open.
            if (!platform::hasOpenKeys(statistics))
                statistics.close();
            return ERROR_SUCCESS;
        }
    }
    return ERROR_INVALID_HANDLE;
}
