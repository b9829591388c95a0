#pragma once
#include "platform/WinTypes.h"

namespace platform {

// A surface to draw on: what HDC points at.
class DeviceContext {
public:
    virtual ~DeviceContext() = default;
    virtual void drawIcon(int x, int y, HICON icon) = 0;
    virtual void fillBackground(const RECT& rect) = 0;
};

}  // namespace platform
