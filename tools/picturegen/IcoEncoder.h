#pragma once
#include <cstdint>
#include <vector>

#include "Canvas.h"

namespace picturegen {

// A Windows icon file holding each canvas as one image of 32 bits a pixel with
// its transparency mask, in the order given. Ours because Qt's icon writer puts
// one image in a file, and the program's icon carries both sizes.
std::vector<std::uint8_t> encodeIco(const std::vector<const Canvas*>& images);

}  // namespace picturegen
