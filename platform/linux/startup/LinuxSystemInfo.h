#pragma once
#include "platform/services/SystemInfo.h"

namespace platform {

// The running kernel's version, reported as a platform of the NT family.
class LinuxSystemInfo final : public SystemInfo {
public:
    bool version(OSVERSIONINFOA& info) override;
};

}  // namespace platform
