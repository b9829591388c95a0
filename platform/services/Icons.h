#pragma once
#include "platform/WinTypes.h"

namespace platform {

// The program's icon resources as pictures the windows can show.
class Icons {
public:
    virtual ~Icons() = default;
    // Icon resource id, loaded once; null when it does not exist or no pictures
    // can be shown here.
    virtual HICON load(int id) = 0;
};

}  // namespace platform
