#pragma once
#include <memory>
#include <optional>

#include "platform/services/ActivitySighting.h"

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
    // Hears how the run ended: its start-up status and what the activity statistics
    // first answered as activity, for a front end that says what the program does not.
    virtual void runEnded(int status, const std::optional<ActivitySighting>& firstActivity) = 0;
};

}  // namespace platform
