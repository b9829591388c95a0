#pragma once
#include <optional>
#include <string>

#include "platform/linux/logind/LogindManager.h"

namespace platform {

// Looks for programs that hold a lock blocking sleep.
class SleepInhibitorCheck {
public:
    explicit SleepInhibitorCheck(const LogindManager& manager);

    // Why sleep must not be requested now: the programs blocking it, or that
    // logind could not say. Nothing when sleep may be requested.
    std::optional<std::string> reasonToRefuse() const;

private:
    const LogindManager& m_manager;
};

}  // namespace platform
