#pragma once
#include <optional>
#include <string>

#include "platform/linux/frontend/DisplayChoice.h"
#include "platform/linux/frontend/FrontEnd.h"
#include "platform/qt/QtGuiServices.h"

namespace platform {

class QtApplicationObject;

// The executable's front end, chosen when it is first needed: the display is
// probed only then, and only when one can be used is the Qt Widgets back-end
// loaded, its module found beside the executable or where it is installed, and
// Qt's GUI started in place of the QCoreApplication. Otherwise, and when the
// module cannot be loaded, the console serves.
class LazyFrontEnd final : public FrontEnd {
public:
    // shownName: the program's name as written on the console.
    LazyFrontEnd(QtApplicationObject& application, std::string appName, std::string shownName);
    ~LazyFrontEnd() override;

    bool hasDisplay() override;
    Alerts& alerts() override { return *chosen().alerts; }
    WindowFactory& windows() override { return *chosen().windows; }
    Icons& icons() override { return *chosen().icons; }
    // Asked only on behalf of a window, so of a front end already chosen.
    QString launchToken(Window* owner) override;

private:
    const QtGuiServices& chosen();
    bool startGui();
    void reportUnusableDisplay() const;

    QtApplicationObject& m_application;
    std::string m_appName;
    std::string m_shownName;
    std::optional<DisplayChoice> m_display;
    std::optional<QtGuiServices> m_services;
};

}  // namespace platform
