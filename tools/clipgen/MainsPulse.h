#pragma once
#include <vector>

#include "Canvas.h"

namespace clipgen {

// Clip 139, 33 x 40: a plug with its cable; a flash above the prongs, then a bulge
// running down the cable away from the plug.
std::vector<Canvas> drawMainsPulse();

}  // namespace clipgen
