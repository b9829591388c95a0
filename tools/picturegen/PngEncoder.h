#pragma once
#include <cstdint>
#include <vector>

#include "Canvas.h"

namespace picturegen {

// A PNG file of the canvas, 8-bit RGBA. The image data is stored without
// compression: the pictures are small and no zlib is needed.
std::vector<std::uint8_t> encodePng(const Canvas& canvas);

}  // namespace picturegen
