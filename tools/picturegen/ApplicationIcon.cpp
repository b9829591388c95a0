// The application icon. Each size has its own layout, on whole pixels where it
// matters, so that the small one stays crisp.
#include <stdexcept>
#include <vector>

#include "Drawings.h"

namespace picturegen {
namespace {

struct Box {
    double left, top, right, bottom, radius;
};

struct IconLayout {
    Box outline, bezel, screen, neck, foot;
    double moonX, moonY, moonRadius, moonDx, moonDy;
    std::vector<Point> stars;
    double starRadius;
    Point lamp;
    double lampRadius;
};

const IconLayout kLarge{
    {1, 2, 31, 24, 3}, {2, 3, 30, 23, 2}, {4, 5, 28, 20, 1}, {13, 23, 19, 27.5, 0}, {8, 26.5, 24, 30.5, 1.5},
    15.5, 12.5, 5.6, 2.7, -2.1,
    {{22, 8.5}, {24.5, 14}, {9, 8}, {20.5, 17.5}}, 0.75,
    {26.5, 21.5}, 0.8,
};

const IconLayout kSmall{
    {0, 1, 16, 13, 2}, {1, 2, 15, 12, 1}, {2, 3, 14, 10, 0}, {6, 12, 10, 14.5, 0}, {3, 14, 13, 16, 1},
    7.5, 6.5, 3.0, 1.5, -1.1,
    {{11.5, 4.5}}, 0.55,
    {13.3, 11.1}, 0.5,
};

Shape boxShape(const Box& box)
{
    return roundedRectangle(box.left, box.top, box.right, box.bottom, box.radius);
}

}  // namespace

Canvas drawApplicationIcon(int size)
{
    if (size != 32 && size != 16)
        throw std::invalid_argument("the icon is drawn at 32 and 16 pixels");
    const IconLayout& layout = size == 32 ? kLarge : kSmall;
    const Rgba outline{44, 48, 58, 255};

    Canvas canvas(size, size, 4);
    // The stand, behind the monitor.
    canvas.paint(boxShape(layout.neck), verticalGradient(layout.neck.top, {120, 126, 138, 255}, layout.neck.bottom,
                                                         {86, 92, 104, 255}));
    canvas.paint(boxShape(layout.foot), outline);
    const Box& foot = layout.foot;
    canvas.paint(roundedRectangle(foot.left + 1, foot.top + 1, foot.right - 1, foot.bottom - 1, foot.radius / 2),
                 {168, 174, 186, 255});
    // The monitor.
    canvas.paint(boxShape(layout.outline), outline);
    canvas.paint(boxShape(layout.bezel),
                 verticalGradient(layout.bezel.top, {228, 231, 236, 255}, layout.bezel.bottom, {176, 182, 194, 255}));
    canvas.paint(boxShape(layout.screen),
                 verticalGradient(layout.screen.top, {14, 24, 78, 255}, layout.screen.bottom, {42, 74, 156, 255}));
    canvas.paint(crescent(layout.moonX, layout.moonY, layout.moonRadius, layout.moonDx, layout.moonDy),
                 {255, 222, 90, 255});
    for (const Point& star : layout.stars)
        canvas.paint(circle(star.x, star.y, layout.starRadius), {236, 240, 255, 255});
    canvas.paint(circle(layout.lamp.x, layout.lamp.y, layout.lampRadius), {72, 210, 96, 255});
    return canvas;
}

}  // namespace picturegen
