#pragma once
#include "platform/services/WindowFactory.h"

namespace platform {

// Dialogs as Qt Widgets windows.
class QtWindowFactory final : public WindowFactory {
public:
    std::unique_ptr<DialogWindow> createDialog(const res::DialogTemplate& dialogTemplate, Window* owner) override;
};

}  // namespace platform
