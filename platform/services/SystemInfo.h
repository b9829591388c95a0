#pragma once
#include "platform/WinVersion.h"

namespace platform {

// Facts about the running operating system.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // Fills the version fields of the record (not its size); false when unknown.
    virtual bool version(OSVERSIONINFOA& info) = 0;
};

}  // namespace platform
