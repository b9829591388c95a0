#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/logind/LogindManager.h"

namespace platform {

// One request to logind to suspend or hibernate the machine.
class LogindSleepRequest {
public:
    // skipInhibitors: go ahead even while other programs hold sleep locks,
    // where logind lets us; otherwise logind honours them for every caller.
    // whileWaiting, when given, is called once an answer has been a moment in
    // coming (polkit may be asking for a password).
    LogindSleepRequest(const LogindManager& manager, bool toDisk, bool skipInhibitors,
                       std::function<void()> whileWaiting = {});

    // Sends the request. Returns logind's reason when it refused or did not
    // answer, nothing when it took the request.
    std::optional<std::string> send() const;

private:
    // A refusal in words: polkit's answers are put plainly, others as the bus gives them.
    std::string reasonForRefusal(const QDBusMessage& reply) const;

    const LogindManager& m_manager;
    bool m_toDisk;
    bool m_skipInhibitors;
    std::function<void()> m_whileWaiting;
};

}  // namespace platform
