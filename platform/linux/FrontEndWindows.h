#pragma once
#include <memory>

#include "platform/DialogWindow.h"
#include "platform/linux/FrontEnd.h"

namespace platform {

// The front end's dialogs, chosen when the first is made.
class FrontEndWindows final : public WindowFactory {
public:
    explicit FrontEndWindows(FrontEnd& frontEnd) : m_frontEnd(frontEnd) {}
    std::unique_ptr<DialogWindow> createDialog(const res::DialogTemplate& dialogTemplate, Window* owner) override
    {
        return m_frontEnd.windows().createDialog(dialogTemplate, owner);
    }

private:
    FrontEnd& m_frontEnd;
};

}  // namespace platform
