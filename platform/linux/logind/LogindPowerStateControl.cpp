/*
 * Turns a request to suspend or hibernate into calls to logind and keeps the reason when one
 * fails. suspend() checks for blocking programs unless forced, then starts the text agent if it is
 * wanted, then sends the request; isAllowed() only asks. Both clear m_failureReason first, so
 * failureReason() speaks of the latest of these calls and is empty after a success.
 */
#include "platform/linux/logind/LogindPowerStateControl.h"

#include <optional>
#include <utility>

#include "platform/linux/logind/LogindSleepRequest.h"
#include "platform/linux/logind/PolkitTextAgent.h"
#include "platform/linux/logind/SleepAbilityCheck.h"
#include "platform/linux/logind/SleepInhibitorCheck.h"

namespace platform {

LogindPowerStateControl::LogindPowerStateControl(QDBusConnection bus, std::function<bool()> textAgent,
                                                 std::function<void(bool toDisk)> whileAsking)
    : m_manager(std::move(bus)), m_textAgent(std::move(textAgent)), m_whileAsking(std::move(whileAsking))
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
    // Lives until suspend() returns, so the agent can still prompt while send() waits for logind.
    std::optional<PolkitTextAgent> agent;
    if (m_textAgent && m_textAgent())
        agent.emplace();
    std::function<void()> whileWaiting;
    if (m_whileAsking && agent && agent->started()) {
        // Said before the agent's password prompt, not in the middle of it.
        m_whileAsking(toDisk);
    } else if (m_whileAsking) {
        // An agent that was wanted but did not start counts as none: the notice then comes only if
        // the answer is slow.
        whileWaiting = [this, toDisk] { m_whileAsking(toDisk); };
    }
    if (auto failure = LogindSleepRequest(m_manager, toDisk, force, whileWaiting).send()) {
        m_failureReason = std::move(*failure);
        return false;
    }
    return true;
}

bool LogindPowerStateControl::isAllowed(bool toDisk)
{
    m_failureReason.clear();
    if (auto reason = SleepAbilityCheck(m_manager, toDisk).reasonItCannot()) {
        m_failureReason = std::move(*reason);
        return false;
    }
    return true;
}

std::string LogindPowerStateControl::failureReason() const
{
    return m_failureReason;
}

}  // namespace platform
