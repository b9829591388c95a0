#pragma once
#include <cstdint>
#include <vector>

#include "Rgba.h"

namespace picturegen {

// A paletted picture: one palette index a pixel, rows from the top.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba> palette;
    std::vector<std::uint8_t> indices;
};

}  // namespace picturegen
