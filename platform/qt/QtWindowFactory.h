#pragma once
#include "platform/services/WindowFactory.h"

namespace platform {

// Dialogs as Qt Widgets windows.
class QtWindowFactory final : public WindowFactory {
public:
    std::unique_ptr<DialogWindow> createDialog(const res::DialogTemplate& dialogTemplate, Window* owner) override;
    // With a display the veto stays silent, as the dialog's user needs no reason.
    void runEnded(int, const std::optional<ActivitySighting>&) override {}
};

}  // namespace platform
