#pragma once
#include "Canvas.h"
#include "IndexedImage.h"

namespace picturegen {

// The application icon: a computer whose screen shows a crescent moon, drawn for
// 32 or 16 pixels a side on a transparent ground.
Canvas drawApplicationIcon(int size);

// The About box's left picture: a battery asleep under the night sky, 60 x 80,
// in the sixteen standard colours.
IndexedImage drawSleepingBattery();

// The About box's right picture: a laptop on a desk at night, the moon on its
// screen, 100 x 80, in 256 colours.
IndexedImage drawMoonlitLaptop();

}  // namespace picturegen
