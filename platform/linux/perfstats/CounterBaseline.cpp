/*
 * Subtracts the previous reading from each new one: 100, 130, 20, 50 give 0, 30, 0, 30.
 */
#include "platform/linux/perfstats/CounterBaseline.h"

namespace platform {

std::uint64_t CounterBaseline::advance(std::optional<std::uint64_t> total)
{
    const std::uint64_t growth = total && m_previous && *total >= *m_previous ? *total - *m_previous : 0;
    m_previous = total;
    return growth;
}

}  // namespace platform
