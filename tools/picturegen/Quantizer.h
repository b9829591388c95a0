#pragma once
#include <cstddef>
#include <vector>

#include "Canvas.h"
#include "IndexedImage.h"

namespace picturegen {

// The sixteen colours every display of the old kind had, in their usual order.
std::vector<Rgba> standardSixteenColours();

// Each pixel as the nearest colour of a given palette; the picture is opaque.
IndexedImage toPalette(const Canvas& canvas, std::vector<Rgba> palette);

// A palette of at most maxColours made for the picture by median cut, padded
// with black to exactly maxColours entries.
IndexedImage quantize(const Canvas& canvas, std::size_t maxColours);

}  // namespace picturegen
