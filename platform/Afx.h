#pragma once
// Everything the program takes from the platform: the Win32-shaped calls and the framework.
#include "platform/WinPower.h"
#include "platform/WinTypes.h"
#include "platform/WinUser.h"
#include "platform/WinVersion.h"
#include "platform/afx/CommandLineInfo.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/String.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
