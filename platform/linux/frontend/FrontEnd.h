#pragma once
#include <QString>

#include "platform/services/Alerts.h"
#include "platform/services/Icons.h"
#include "platform/services/WindowFactory.h"

namespace platform {

// Where the windows, message boxes and icons come from: a desktop's, or the console's.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Whether a display can be used.
    virtual bool hasDisplay() = 0;
    virtual Alerts& alerts() = 0;
    virtual WindowFactory& windows() = 0;
    virtual Icons& icons() = 0;
    // A token of the desktop's for a program started on the owner's behalf, so
    // that it may take the focus; empty where the desktop gives none.
    virtual QString launchToken(Window* owner) = 0;
};

}  // namespace platform
