#pragma once
#include "Canvas.h"
#include "IndexedImage.h"
#include "VectorDrawing.h"

namespace picturegen {

// The application icon: a computer whose screen shows a crescent moon on a
// transparent ground, laid out on a grid of 32 or 16 units a side.
VectorDrawing applicationIconDrawing(int gridSize);

// The icon painted at size pixels a side: the 16-unit layout at 16 pixels, the
// 32-unit one at 32 pixels and above.
Canvas drawApplicationIcon(int size);

// The About box's left picture: a battery asleep under the night sky, 60 x 80,
// in the sixteen standard colours.
IndexedImage drawSleepingBattery();

// The About box's right picture: a laptop on a desk at night, the moon on its
// screen, 100 x 80, in 256 colours.
IndexedImage drawMoonlitLaptop();

}  // namespace picturegen
