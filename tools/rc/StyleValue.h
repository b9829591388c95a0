#pragma once
#include <cstdint>

namespace rc {

// What a style expression does to a control's default style: the bits it sets and the bits
// its NOT terms clear. Terms act left to right, so "NOT A | A" sets A again.
struct StyleValue {
    std::uint32_t set = 0;
    std::uint32_t cleared = 0;

    StyleValue followedBy(StyleValue later) const
    {
        return {(set & ~later.cleared) | later.set, (cleared & ~later.set) | later.cleared};
    }

    std::uint32_t appliedTo(std::uint32_t defaults) const { return (defaults & ~cleared) | set; }
};

}  // namespace rc
