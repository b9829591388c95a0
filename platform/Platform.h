#pragma once
#include <memory>

#include "platform/services/Alerts.h"
#include "platform/services/DesktopNotices.h"
#include "platform/services/DynamicStatistics.h"
#include "platform/services/EventLoop.h"
#include "platform/services/ExecutableFile.h"
#include "platform/services/Icons.h"
#include "platform/services/PowerEventSource.h"
#include "platform/services/PowerStateControl.h"
#include "platform/services/PowerStatusSource.h"
#include "platform/services/ProfileStore.h"
#include "platform/services/Shell.h"
#include "platform/services/SystemInfo.h"
#include "platform/services/WindowFactory.h"

namespace platform {

// The operating-system services the program runs on. main installs the Linux
// ones; tests install fakes.
struct Services {
    std::unique_ptr<SystemInfo> system;
    std::unique_ptr<PowerStatusSource> powerStatus;
    std::unique_ptr<PowerStateControl> powerState;
    std::unique_ptr<ProfileStore> profile;
    std::unique_ptr<Alerts> alerts;
    std::unique_ptr<EventLoop> eventLoop;
    std::unique_ptr<WindowFactory> windows;
    std::unique_ptr<Icons> icons;
    std::unique_ptr<DynamicStatistics> statistics;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<ExecutableFile> executable;
    std::unique_ptr<PowerEventSource> powerEvents;
    // May be null: then no notices are shown.
    std::unique_ptr<DesktopNotices> notices;
};

// The installed services; the process stops with a message when none are.
Services& current();

// Installs services for its lifetime and puts back what was there before.
class ServicesInstallation {
public:
    explicit ServicesInstallation(Services& services);
    ~ServicesInstallation();
    ServicesInstallation(const ServicesInstallation&) = delete;
    ServicesInstallation& operator=(const ServicesInstallation&) = delete;

private:
    Services* m_previous;
};

}  // namespace platform
