#pragma once
#include "platform/Platform.h"
#include "platform/fake/FakeAlerts.h"
#include "platform/fake/FakeDesktopNotices.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeExecutableFile.h"
#include "platform/fake/FakePowerEvents.h"
#include "platform/fake/FakePowerStateControl.h"
#include "platform/fake/FakePowerStatus.h"
#include "platform/fake/FakeProfileStore.h"
#include "platform/fake/FakeShell.h"
#include "platform/fake/FakeStatistics.h"
#include "platform/fake/FakeSystemInfo.h"

namespace platform::fake {

// Every service faked but the windows, which Qt draws offscreen; installed for
// the object's lifetime.
class FakePlatform {
    Services m_services;  // first: the references below point into it

public:
    FakePlatform();
    ~FakePlatform();

    // Draws the windows with another factory, e.g. the console's.
    void useWindows(std::unique_ptr<WindowFactory> windows) { m_services.windows = std::move(windows); }

    FakeSystemInfo& system;
    FakePowerStatus& powerStatus;
    FakePowerStateControl& powerState;
    FakeProfileStore& profile;
    FakeAlerts& alerts;
    FakeEventLoop& eventLoop;
    FakeStatistics& statistics;
    FakeShell& shell;
    FakeExecutableFile& executable;
    FakePowerEvents& powerEvents;
    FakeDesktopNotices& notices;

private:
    ServicesInstallation m_installation;
};

}  // namespace platform::fake
