#pragma once
#include "platform/services/Icons.h"

namespace platform {

// The console shows no pictures.
class ConsoleIcons final : public Icons {
public:
    HICON load(int) override { return nullptr; }
};

}  // namespace platform
