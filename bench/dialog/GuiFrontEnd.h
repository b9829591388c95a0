#pragma once
#include "platform/linux/frontend/FrontEnd.h"
#include "platform/qt/QtGuiServices.h"

// The Qt Widgets back-end linked in, for a benchmark that starts its own QApplication.
class GuiFrontEnd final : public platform::FrontEnd {
public:
    GuiFrontEnd() : m_services(platform::makeQtGuiServices()) {}
    bool hasDisplay() override { return true; }
    platform::Alerts& alerts() override { return *m_services.alerts; }
    platform::WindowFactory& windows() override { return *m_services.windows; }
    platform::Icons& icons() override { return *m_services.icons; }
    QString launchToken(platform::Window* owner) override { return m_services.launchToken(owner); }

private:
    platform::QtGuiServices m_services;
};
