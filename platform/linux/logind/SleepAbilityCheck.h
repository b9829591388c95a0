#pragma once
#include <optional>
#include <string>

#include "platform/linux/logind/LogindManager.h"

namespace platform {

// Asks logind whether the machine can suspend or hibernate at all for this
// user (CanSuspend, CanHibernate), so that a refusal comes before a countdown.
class SleepAbilityCheck {
public:
    SleepAbilityCheck(const LogindManager& manager, bool toDisk);

    // Why the request would be refused: the mode is not supported here, or not
    // allowed for this user, or logind does not answer. Nothing when it may be
    // asked for, may need authorisation, or logind cannot tell.
    std::optional<std::string> reasonItCannot() const;

private:
    const LogindManager& m_manager;
    bool m_toDisk;
};

}  // namespace platform
