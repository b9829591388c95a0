#pragma once
#include "platform/afx/Afx.h"

// Opens the help document, named after the application, on behalf of pOwner (or
// of no window); tells the user when it cannot be opened.
void OpenHelpFile(CWnd* pOwner);
