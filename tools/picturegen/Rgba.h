#pragma once
#include <cstdint>

namespace picturegen {

// A colour with straight (not premultiplied) alpha, 8 bits a channel.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

}  // namespace picturegen
