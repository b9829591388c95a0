#include "platform/linux/logind/LogindPowerStateControl.h"

#include <utility>

#include "platform/linux/logind/LogindSleepRequest.h"
#include "platform/linux/logind/SleepInhibitorCheck.h"

namespace platform {

LogindPowerStateControl::LogindPowerStateControl(QDBusConnection bus)
    : m_manager(std::move(bus))
{
}

bool LogindPowerStateControl::suspend(bool toDisk, bool force)
{
    m_failureReason.clear();
    if (!force) {
        if (auto refusal = SleepInhibitorCheck(m_manager).reasonToRefuse()) {
            m_failureReason = std::move(*refusal);
            return false;
        }
    }
    if (auto failure = LogindSleepRequest(m_manager, toDisk, force).send()) {
        m_failureReason = std::move(*failure);
        return false;
    }
    return true;
}

std::string LogindPowerStateControl::failureReason() const
{
    return m_failureReason;
}

}  // namespace platform
