// The application icon. Each grid has its own layout, on whole units where it
// matters, so that the 16-pixel icon stays crisp; larger icons and the SVG are
// the 32-unit layout scaled.
#include <stdexcept>
#include <vector>

#include "Drawings.h"

namespace picturegen {
namespace {

// The measurements of one grid, in grid units. Boxes are given as left, top, right, bottom and
// corner radius, discs as centre and radius.
struct IconLayout {
    RoundedBox outline, bezel, screen, neck, foot;
    Crescent moon;
    std::vector<Point> stars;
    double starRadius;
    Disc lamp;
};

// The screen ends at 20 and the bezel at 23, which leaves a strip for the lamp at 21.5.
const IconLayout kLarge{
    {1, 2, 31, 24, 3},
    {2, 3, 30, 23, 2},
    {4, 5, 28, 20, 1},
    {13, 23, 19, 27.5, 0},
    {8, 26.5, 24, 30.5, 1.5},
    {15.5, 12.5, 5.6, 2.7, -2.1},
    {{22, 8.5}, {24.5, 14}, {9, 8}, {20.5, 17.5}},
    0.75,
    {26.5, 21.5, 0.8},
};

// Not the large layout halved: the outline stays a whole unit wide, where halving would give half
// a unit, and there is one star instead of four.
const IconLayout kSmall{
    {0, 1, 16, 13, 2},  {1, 2, 15, 12, 1},          {2, 3, 14, 10, 0}, {6, 12, 10, 14.5, 0},
    {3, 14, 13, 16, 1}, {7.5, 6.5, 3.0, 1.5, -1.1}, {{11.5, 4.5}},     0.55,
    {13.3, 11.1, 0.5},
};

// Ties the gradient to the box's own top and bottom, so the colours run over its full height.
VerticalGradientFill gradientOver(const RoundedBox& box, Rgba top, Rgba bottom)
{
    return {box.top, top, box.bottom, bottom};
}

}  // namespace

VectorDrawing applicationIconDrawing(int gridSize)
{
    if (gridSize != 32 && gridSize != 16)
        throw std::invalid_argument("the icon is laid out on grids of 32 and 16 units");
    const IconLayout& layout = gridSize == 32 ? kLarge : kSmall;
    const SolidFill outline{{44, 48, 58, 255}};
    const RoundedBox& foot = layout.foot;

    // Figures are listed from back to front. The large neck starts at 23, above the outline's
    // lower edge at 24, and the monitor added later hides the overlap.
    VectorDrawing drawing{static_cast<double>(gridSize), {}};
    // The stand, behind the monitor.
    drawing.figures.push_back({layout.neck, gradientOver(layout.neck, {120, 126, 138, 255}, {86, 92, 104, 255})});
    drawing.figures.push_back({foot, outline});
    // The foot's face is inset by one unit, which leaves the darker shape beneath showing as a
    // border.
    drawing.figures.push_back(
        {RoundedBox{foot.left + 1, foot.top + 1, foot.right - 1, foot.bottom - 1, foot.radius / 2},
         SolidFill{{168, 174, 186, 255}}});
    // The monitor.
    drawing.figures.push_back({layout.outline, outline});
    drawing.figures.push_back({layout.bezel, gradientOver(layout.bezel, {228, 231, 236, 255}, {176, 182, 194, 255})});
    drawing.figures.push_back({layout.screen, gradientOver(layout.screen, {14, 24, 78, 255}, {42, 74, 156, 255})});
    drawing.figures.push_back({layout.moon, SolidFill{{255, 222, 90, 255}}});
    for (const Point& star : layout.stars)
        drawing.figures.push_back({Disc{star.x, star.y, layout.starRadius}, SolidFill{{236, 240, 255, 255}}});
    drawing.figures.push_back({layout.lamp, SolidFill{{72, 210, 96, 255}}});
    return drawing;
}

// Sizes below 16 and from 17 to 31 are refused, as neither layout is meant for them. At 48 pixels
// each unit of the large grid covers 1.5 pixels.
Canvas drawApplicationIcon(int size)
{
    if (size != 16 && size < 32)
        throw std::invalid_argument("the icon is drawn at 16 pixels, or at 32 pixels and more");
    return paintDrawing(applicationIconDrawing(size == 16 ? 16 : 32), size, 4);
}

}  // namespace picturegen
