#pragma once
#include <cstdint>
#include <vector>

#include "IndexedImage.h"

namespace picturegen {

// A Windows bitmap file (BITMAPFILEHEADER, BITMAPINFOHEADER, palette, rows from the
// bottom) of 4 or 8 bits a pixel; the palette must have 16 or 256 entries to match.
// Ours because Qt writes no 4-bit bitmaps; the 8-bit one goes the same way so that
// both pictures have one layout.
std::vector<std::uint8_t> encodeBmp(const IndexedImage& image, int bitsPerPixel);

}  // namespace picturegen
