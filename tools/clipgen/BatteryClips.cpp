/*
 * Draws the battery frames in layers, where later shapes cover earlier ones: cell, charge, signs
 * and, for the missing battery, the prohibition sign. drawBattery makes one frame for a charge
 * level from 0 to 4, and all three clips are put together from its results.
 */
#include "BatteryClips.h"

#include <algorithm>

#include "Palette.h"

namespace clipgen {
namespace {

constexpr int kWidth = 20;
constexpr int kHeight = 32;

// The inside of the casing that the charge fills, within a one-pixel wall.
constexpr int kChargeLeft = 4;
constexpr int kChargeRight = 15;
constexpr int kChargeTop = 6;
constexpr int kChargeBottom = 28;
constexpr int kChargeRows = kChargeBottom - kChargeTop + 1;

bool insideCell(int x, int y)
{
    // Cap and casing share row 4, so no outline separates them there.
    const bool cap = x >= 7 && x <= 12 && y >= 1 && y <= 4;
    const bool casing = x >= 2 && x <= 17 && y >= 4 && y <= 30;
    return cap || casing;
}

Canvas drawBattery(int quarters)
{
    Canvas canvas(kWidth, kHeight, kBackground);
    canvas.fillOutlined(insideCell, kLightGrey, kDarkGrey);
    // Adding 2 before dividing by 4 rounds to the nearest row: of 23 rows, levels 0 to 4 fill 0,
    // 6, 12, 17 and 23.
    const int rows = (kChargeRows * quarters + 2) / 4;
    if (rows > 0)
        canvas.fillCheckered(kChargeLeft, kChargeBottom - rows + 1, kChargeRight, kChargeBottom, kBlue, kDarkBlue);
    canvas.fillRect(7, 11, 12, 12, kRed);  // plus
    canvas.fillRect(9, 9, 10, 14, kRed);
    canvas.fillRect(7, 24, 12, 25, kRed);  // minus
    return canvas;
}

void drawProhibition(Canvas& canvas)
{
    constexpr double centreX = 9.5;
    constexpr double centreY = 16.5;
    // 5.6 along both axes is about 7.9 from the centre, between the ring's radii of 7.4 and 9.4.
    constexpr double barReach = 5.6;  // along each axis, so the bar ends inside the ring
    canvas.fillRing(centreX, centreY, 9.4, 7.4, kDarkRed);
    canvas.drawLine(centreX - barReach, centreY - barReach, centreX + barReach, centreY + barReach, 1.2, kDarkRed);
}

}  // namespace

std::vector<Canvas> drawBatteryCharging()
{
    std::vector<Canvas> frames;
    for (int quarters = 0; quarters <= 4; ++quarters)
        frames.push_back(drawBattery(quarters));
    return frames;
}

std::vector<Canvas> drawBatteryDischarging()
{
    std::vector<Canvas> frames = drawBatteryCharging();
    std::reverse(frames.begin(), frames.end());
    return frames;
}

std::vector<Canvas> drawNoBattery()
{
    Canvas crossedOut = drawBattery(0);
    drawProhibition(crossedOut);
    return {crossedOut, drawBattery(0)};
}

}  // namespace clipgen
