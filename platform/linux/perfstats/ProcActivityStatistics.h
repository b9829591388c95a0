#pragma once
#include <array>
#include <memory>

#include "platform/linux/perfstats/CachedActivityStatistics.h"
#include "platform/linux/perfstats/SteadyClock.h"
#include "platform/services/DynamicStatistics.h"

namespace platform {

// The dynamic statistics of this machine, computed from /proc and the kernel's
// socket diagnostics while the key is open.
class ProcActivityStatistics final : public DynamicStatistics {
public:
    bool open() override;
    void close() override;
    std::optional<std::span<const unsigned char>> query(std::string_view valueName) override;
    std::optional<ActivitySighting> firstActivity() const override { return m_firstActivity; }

private:
    SteadyClock m_clock;
    std::unique_ptr<CachedActivityStatistics> m_statistics;
    std::array<unsigned char, 4> m_answer{};
    std::optional<ActivitySighting> m_firstActivity;
};

}  // namespace platform
