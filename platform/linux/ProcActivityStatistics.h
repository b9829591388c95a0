#pragma once
#include <memory>

#include "platform/linux/perfstats/CachedActivityStatistics.h"
#include "platform/linux/perfstats/SteadyClock.h"
#include "platform/services/DynamicStatistics.h"

namespace platform {

// The dynamic statistics of this machine, computed from /proc and the kernel's
// socket diagnostics while the key is open.
class ProcActivityStatistics : public DynamicStatistics {
public:
    bool open() override;
    void close() override;
    std::optional<std::vector<unsigned char>> query(const std::string& valueName) override;

private:
    SteadyClock m_clock;
    std::unique_ptr<CachedActivityStatistics> m_statistics;
};

}  // namespace platform
