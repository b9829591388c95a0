#pragma once
#include <functional>
#include <string>

#include <QDBusConnection>

#include "platform/linux/logind/LogindManager.h"
#include "platform/services/PowerStateControl.h"

namespace platform {

// Suspends and hibernates through systemd-logind.
class LogindPowerStateControl final : public PowerStateControl {
public:
    // textAgent: whether to start polkit's text agent for a request, for a user
    // at a terminal without a desktop session; asked only when suspending.
    // whileAsking(toDisk), when given, is called once the request has waited a
    // moment for logind's answer, or before it is sent when the text agent may
    // ask for a password.
    explicit LogindPowerStateControl(QDBusConnection bus, std::function<bool()> textAgent = {},
                                     std::function<void(bool toDisk)> whileAsking = {});

    // Without force, refuses while a program blocks sleep and asks logind to
    // honour the inhibitors; with force, asks logind to skip them.
    bool suspend(bool toDisk, bool force) override;
    // Refuses a mode logind says is not supported or not allowed (CanSuspend, CanHibernate).
    bool isAllowed(bool toDisk) override;
    std::string failureReason() const override;

private:
    LogindManager m_manager;
    std::function<bool()> m_textAgent;
    std::function<void(bool toDisk)> m_whileAsking;
    std::string m_failureReason;
};

}  // namespace platform
