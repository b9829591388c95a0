#pragma once
#include <memory>
#include <vector>

#include "platform/DialogWindow.h"

namespace platform {

// A dialog window that owns its controls, all of one implementation.
template <typename Control>
class DialogWindowOf : public DialogWindow {
public:
    int childCount() const final { return static_cast<int>(m_controls.size()); }
    Control* childAt(int index) final
    {
        return index >= 0 && index < childCount() ? m_controls[static_cast<size_t>(index)].get() : nullptr;
    }

protected:
    using DialogWindow::DialogWindow;

    std::vector<std::unique_ptr<Control>> m_controls;
};

}  // namespace platform
