#pragma once
#include "platform/linux/frontend/FrontEnd.h"

namespace platform {

// The front end's icons, chosen when the first is loaded.
class FrontEndIcons final : public Icons {
public:
    explicit FrontEndIcons(FrontEnd& frontEnd) : m_frontEnd(frontEnd) {}
    HICON load(int id) override { return m_frontEnd.icons().load(id); }

private:
    FrontEnd& m_frontEnd;
};

}  // namespace platform
