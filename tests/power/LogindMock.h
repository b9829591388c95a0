#pragma once
#include "tests/power/DbusMockTemplate.h"

// python-dbusmock's logind template.
class LogindMock final : public DbusMockTemplate {
public:
    explicit LogindMock(const PrivateBus& bus);

    // Sends the manager's PrepareForSleep, as logind does around a suspend.
    bool announceSleep(bool start);
};
