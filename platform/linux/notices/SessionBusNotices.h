#pragma once
#include <QString>
#include <optional>

#include "platform/linux/notices/FreedesktopNotices.h"

namespace platform {

// The desktop's notices on the session bus, which is connected to only when the
// first notice is shown: a run without a window never reaches for it.
class SessionBusNotices final : public DesktopNotices {
public:
    explicit SessionBusNotices(QString appName) : m_appName(std::move(appName)) {}

    std::unique_ptr<DesktopNotice> show(const std::string& summary, const std::string& body,
                                        std::function<void()> onCancel) override;

private:
    QString m_appName;
    std::optional<FreedesktopNotices> m_notices;
};

}  // namespace platform
