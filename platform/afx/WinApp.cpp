/*
 * Keeps track of the current application object and gives it its arguments, stored settings and
 * icons. SetStartup has to come before SetRegistryKey, which opens the profile store under the
 * application name set there. The profile functions then work on that store through the platform.
 */
#include "platform/afx/WinApp.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Platform.h"
#include "platform/afx/ProfileInt.h"
#include "platform/afx/String.h"
#include "platform/resources/Resources.h"

namespace {

CWinApp* g_currentApp = nullptr;

}  // namespace

CWinApp::CWinApp()
{
    g_currentApp = this;
}

CWinApp::~CWinApp()
{
    // An object that is no longer the current one must not clear the pointer to its successor.
    if (g_currentApp == this)
        g_currentApp = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_currentApp;
}

BOOL CWinApp::InitInstance()
{
    return FALSE;
}

void CWinApp::SetStartup(std::string appName, std::vector<std::string> arguments)
{
    m_appName = std::move(appName);
    // Points into m_appName, so it has to be set again whenever that string changes.
    m_pszAppName = m_appName.c_str();
    m_arguments = std::move(arguments);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        const std::string& argument = m_arguments[i];
        // Just one leading sign is removed: "/x" arrives as "x" and "--x" as "-x", both with the
        // flag set; an empty argument arrives empty and without it.
        const BOOL bFlag = !argument.empty() && (argument[0] == '/' || argument[0] == '-');
        const char* param = argument.c_str() + (bFlag ? 1 : 0);
        rCmdInfo.ParseParam(param, bFlag, i + 1 == m_arguments.size());
    }
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_registryKey.c_str();
    platform::current().profile->open(m_registryKey, m_appName);
}

int CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    const std::optional<std::string> stored = platform::current().profile->read(lpszSection, lpszEntry);
    if (!stored)
        return nDefault;
    // Stored text that is no int, such as "12x" or a number out of range, gives the default just
    // as a missing value does.
    return platform::parseProfileInt(*stored).value_or(nDefault);
}

BOOL CWinApp::GetProfileReadFailure(CString& rstrStore, CString& rstrReason)
{
    const std::optional<platform::ProfileStore::Unreadable> unreadable = platform::current().profile->unreadable();
    if (!unreadable)
        return FALSE;
    rstrStore = unreadable->location;
    rstrReason = unreadable->reason;
    return TRUE;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    // Written as decimal text, the form GetProfileInt reads back.
    return platform::current().profile->write(lpszSection, lpszEntry, std::to_string(nValue)) ? TRUE : FALSE;
}

BOOL CWinApp::GetProfileWriteFailure(CString& rstrReason)
{
    const std::string failure = platform::current().profile->writeFailure();
    // An empty text stands for no failure, and rstrReason is then left untouched.
    if (failure.empty())
        return FALSE;
    rstrReason = failure;
    return TRUE;
}

BOOL CWinApp::IsProfileValueLocked(LPCSTR lpszSection, LPCSTR lpszEntry)
{
    return platform::current().profile->isLocked(lpszSection, lpszEntry) ? TRUE : FALSE;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return platform::current().icons->load(static_cast<int>(nIDResource));
}
