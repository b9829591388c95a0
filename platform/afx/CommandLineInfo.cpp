#include "platform/afx/CommandLineInfo.h"

// The framework itself takes no switches.
void CCommandLineInfo::ParseParam(LPCSTR, BOOL, BOOL) {}
