#pragma once
#include <string>

#include <QDBusConnection>

#include "platform/linux/logind/LogindManager.h"
#include "platform/services/PowerStateControl.h"

namespace platform {

// Suspends and hibernates through systemd-logind.
class LogindPowerStateControl final : public PowerStateControl {
public:
    explicit LogindPowerStateControl(QDBusConnection bus);

    // Without force, refuses while a program blocks sleep and asks logind to
    // honour the inhibitors; with force, asks logind to skip them.
    bool suspend(bool toDisk, bool force) override;
    std::string failureReason() const override;

private:
    LogindManager m_manager;
    std::string m_failureReason;
};

}  // namespace platform
