#pragma once
#include <cstdint>
#include <optional>

namespace platform {

// Turns a running total into its growth since the previous reading.
class CounterBaseline {
public:
    // The growth since the previous reading. 0 for the first reading, for one after
    // an absent reading and when the total went backwards (its source restarted):
    // those only set the new baseline.
    std::uint64_t advance(std::optional<std::uint64_t> total);

private:
    std::optional<std::uint64_t> m_previous;
};

}  // namespace platform
