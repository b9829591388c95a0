#pragma once
#include <cstdint>
#include <limits>

namespace platform {

// Counters from the kernel can be anything; sums and narrowings stop at the top
// instead of wrapping round to a small number that would read as calm.
constexpr std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

constexpr std::uint32_t saturateTo32(std::uint64_t value)
{
    return value > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                             : static_cast<std::uint32_t>(value);
}

}  // namespace platform
