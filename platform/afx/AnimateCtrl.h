#pragma once
#include "platform/afx/Wnd.h"

// An animation control of a dialog, which plays clips of the program's resources.
class CAnimateCtrl : public CWnd {};
