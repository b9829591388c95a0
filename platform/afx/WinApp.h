#pragma once
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/afx/CommandLineInfo.h"
#include "platform/afx/String.h"

class CWnd;

// The application: one object per process, whose InitInstance is the whole run.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // The start-up status; the process exits with it.
    virtual BOOL InitInstance();

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    void SetRegistryKey(UINT nIDRegistryKey);
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    // The stored integer, or nDefault when it is absent or not a whole number in range.
    int GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    // TRUE when the profile store is there but cannot be read: GetProfileInt then
    // gives the defaults for values it does not know, which are no stored values.
    // rstrStore names the store (as the system does, any bytes), rstrReason says why.
    BOOL GetProfileReadFailure(CString& rstrStore, CString& rstrReason);
    // Non-zero when the value reached the store.
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    // TRUE when the last WriteProfileInt failed; rstrReason then says why, in
    // words for the user (what was in the way and where).
    BOOL GetProfileWriteFailure(CString& rstrReason);
    // Non-zero when the administrator has set the value: it is read as set and must not be written.
    BOOL IsProfileValueLocked(LPCSTR lpszSection, LPCSTR lpszEntry);
    // Windows of this platform draw in 3D by themselves.
    BOOL Enable3dControls() { return TRUE; }
    HICON LoadIcon(UINT nIDResource) const;

    // Called by the process entry before InitInstance: the arguments after the
    // program name and the application name (the executable's base name).
    void SetStartup(std::string appName, std::vector<std::string> arguments);

    LPCSTR m_pszAppName = "";
    LPCSTR m_pszRegistryKey = "";
    CWnd* m_pMainWnd = nullptr;

private:
    std::string m_appName;
    std::string m_registryKey;
    std::vector<std::string> m_arguments;
};

CWinApp* AfxGetApp();
