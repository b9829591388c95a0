#pragma once
#include <memory>

#include "platform/DialogWindow.h"
#include "platform/linux/frontend/FrontEnd.h"

namespace platform {

// The front end's dialogs, chosen when the first is made.
class FrontEndWindows final : public WindowFactory {
public:
    explicit FrontEndWindows(FrontEnd& frontEnd) : m_frontEnd(frontEnd) {}
    std::unique_ptr<DialogWindow> createDialog(const res::DialogTemplate& dialogTemplate, Window* owner) override
    {
        return m_frontEnd.windows().createDialog(dialogTemplate, owner);
    }
    // A run in which nothing was seen has nothing to say, and needs no front end chosen for it.
    void runEnded(int status, const std::optional<ActivitySighting>& firstActivity) override
    {
        if (firstActivity)
            m_frontEnd.windows().runEnded(status, firstActivity);
    }

private:
    FrontEnd& m_frontEnd;
};

}  // namespace platform
