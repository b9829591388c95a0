#pragma once
#include <memory>

#include "platform/qt/ClipPictures.h"

namespace platform {

// The clips of the program's resources, each decoded on first use and kept for the process,
// so that reopening a clip costs nothing.
class ClipLibrary {
public:
    // Null when there is no "AVI" resource of that number or it cannot be read.
    static std::shared_ptr<const ClipPictures> find(int resourceId);
};

}  // namespace platform
