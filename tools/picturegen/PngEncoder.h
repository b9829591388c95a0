#pragma once
#include <cstdint>
#include <vector>

#include "Canvas.h"

namespace picturegen {

// A PNG file of the canvas, 8-bit RGBA, written by Qt.
std::vector<std::uint8_t> encodePng(const Canvas& canvas);

}  // namespace picturegen
