#pragma once
#include "platform/services/Icons.h"

namespace platform {

// The icons of the resources read with Qt's ICO reader, each with all its sizes.
class QtIcons final : public Icons {
public:
    HICON load(int id) override { return loadShared(id); }
    // The same icons for the back-end's own controls, which are drawn without the
    // services: one copy of each in the process.
    static HICON loadShared(int id);
};

}  // namespace platform
