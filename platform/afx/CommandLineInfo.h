#pragma once
#include "platform/WinTypes.h"

// Receives the command line's arguments one by one from CWinApp::ParseCommandLine.
class CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;
    // pszParam without its leading "/" or "-" when bFlag is set; bLast for the last argument.
    virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);
};
