#pragma once
#include <vector>

#include "Canvas.h"

namespace clipgen {

// Clips 140 to 142, 20 x 32: an upright battery cell.
// Charging: empty, then a quarter more charge each frame up to full.
std::vector<Canvas> drawBatteryCharging();
// Discharging: the charging frames in reverse.
std::vector<Canvas> drawBatteryDischarging();
// No battery: the empty cell crossed out, then the empty cell alone.
std::vector<Canvas> drawNoBattery();

}  // namespace clipgen
