#pragma once
#include "platform/afx/Afx.h"

// Recognises the run switch: "run" after "/" or "-", in any case, as the last argument.
class CRunCommandLineInfo final : public CCommandLineInfo {
public:
    void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast) override;

    BOOL m_bRun = 0;
};
