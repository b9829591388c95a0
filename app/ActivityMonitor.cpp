#include "app/ActivityMonitor.h"

#include "app/Alert.h"
#include "app/PowerSaverApp.h"
#include "res/resource.h"

int g_nDosBox = 0;
int g_nNetActivity = 0;
int g_bActivitySeen = 0;
HKEY g_hPerfStatKey = nullptr;
const CString g_strPerfStatKey("PerfStats\\StatData");

namespace {

// As often as the system allows: SetTimer raises this to USER_TIMER_MINIMUM
// (10 ms). A tick stays cheap because the platform samples the statistics a few
// times a second and answers the probes in between from that sample.
constexpr UINT kActivityTimerIntervalMs = 2;

// Reads one 32-bit statistic; any non-zero reading is activity.
void ProbeValue(LPCSTR lpszValueName)
{
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD cbValue = sizeof dwValue;
    if (RegQueryValueExA(g_hPerfStatKey, lpszValueName, nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwValue), &cbValue)
            == ERROR_SUCCESS
        && dwValue != 0)
        g_bActivitySeen = 1;
}

}  // namespace

void ActivityTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_nDosBox == 0)
        ProbeValue("KERNEL\\VMs");
    if (g_nNetActivity != 0)
        return;
    ProbeValue("MSNServer\\Throughput");
    ProbeValue("MSNServer\\Bytes");
    ProbeValue("MSNServer\\Writes");
}

void CPowerSaverApp::StartActivityMonitor()
{
    if (RegOpenKeyExA(HKEY_DYN_DATA, g_strPerfStatKey, 0, KEY_QUERY_VALUE, &g_hPerfStatKey) != ERROR_SUCCESS) {
        g_hPerfStatKey = nullptr;
        return;
    }
    m_nTimerId = static_cast<UINT>(::SetTimer(nullptr, 0, kActivityTimerIntervalMs, ActivityTimerProc));
    if (m_nTimerId != 0) {
        m_bTimerStopped = 0;
        return;
    }
    StopActivityMonitor();
    Alert(IDS_NO_MONITOR, MB_ICONEXCLAMATION);
}

void CPowerSaverApp::StopActivityMonitor()
{
    if (!g_hPerfStatKey)
        return;
    RegCloseKey(g_hPerfStatKey);
    g_hPerfStatKey = nullptr;
    if (!m_bTimerStopped) {
        m_bTimerStopped = 1;
        ::KillTimer(nullptr, m_nTimerId);
    }
}
