#pragma once
#include <memory>

namespace platform {

class DialogWindow;
class Window;
namespace res {
struct DialogTemplate;
}

// Makes dialog windows from templates.
class WindowFactory {
public:
    virtual ~WindowFactory() = default;
    // Null when this dialog cannot be shown here; the factory has then told the user why.
    virtual std::unique_ptr<DialogWindow> createDialog(const res::DialogTemplate& dialogTemplate, Window* owner) = 0;
};

}  // namespace platform
