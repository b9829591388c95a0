/*
 * Fills a set of services for tests: install() puts each fake in its slot and hands back a
 * reference of its concrete type, so a test steers the same object that sits behind the interface.
 * Windows and icons come from Qt and have no such reference; the constructor body adds them after
 * the member initializers have run.
 */
#include "platform/fake/FakePlatform.h"

#include "platform/qt/QtIcons.h"
#include "platform/qt/QtWindowFactory.h"

namespace platform::fake {
namespace {

template <typename Fake, typename Service>
Fake& install(std::unique_ptr<Service>& slot)
{
    auto fake = std::make_unique<Fake>();
    // Taken before the move, which leaves the local pointer null; the object itself stays where it
    // is, so the reference holds until the slot is given another object.
    Fake& reference = *fake;
    slot = std::move(fake);
    return reference;
}

}  // namespace

FakePlatform::FakePlatform()
    : system(install<FakeSystemInfo>(m_services.system)), powerStatus(install<FakePowerStatus>(m_services.powerStatus)),
      powerState(install<FakePowerStateControl>(m_services.powerState)),
      profile(install<FakeProfileStore>(m_services.profile)), alerts(install<FakeAlerts>(m_services.alerts)),
      eventLoop(install<FakeEventLoop>(m_services.eventLoop)),
      statistics(install<FakeStatistics>(m_services.statistics)), shell(install<FakeShell>(m_services.shell)),
      executable(install<FakeExecutableFile>(m_services.executable)),
      powerEvents(install<FakePowerEvents>(m_services.powerEvents)),
      notices(install<FakeDesktopNotices>(m_services.notices)), m_installation(m_services)
{
    m_services.windows = std::make_unique<QtWindowFactory>();
    m_services.icons = std::make_unique<QtIcons>();
}

FakePlatform::~FakePlatform() = default;

}  // namespace platform::fake
