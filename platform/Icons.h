#pragma once
#include "platform/WinTypes.h"

namespace platform {

// The program's icon resource id, loaded once; null when it does not exist or
// no pictures can be shown here.
HICON loadIcon(int id);

}  // namespace platform
