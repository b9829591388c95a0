/*
 * Paints a night scene from back to front and reduces it to a palette. The order of the paint
 * calls is the depth order: the sky comes first, then the desk with the shadow, the lid with its
 * screen, and the base, each covering what lies beneath it. Coordinates are pixels with y growing
 * downward. Four samples a side blend the edges, which yields many in-between colours, so the
 * palette is made from the finished picture.
 */
#include "Drawings.h"
#include "Quantizer.h"

namespace picturegen {
namespace {

constexpr std::size_t kColours = 256;

// The base narrows toward the hinge: its left edge at height y.
double baseLeftEdge(double y)
{
    // Follows the left side of the base polygon: 20 at y = 53 and 8 at y = 66. The two must change
    // together, or the keys no longer follow the base.
    return 20 - (y - 53) * 12 / 13;
}

}  // namespace

IndexedImage drawMoonlitLaptop()
{
    Canvas canvas(100, 80, 4);
    canvas.paint(rectangle(0, 0, 100, 80), verticalGradient(0, {10, 14, 48, 255}, 70, {46, 54, 124, 255}));
    for (const Point& star : {Point{6, 8}, Point{15, 26}, Point{12, 48}, Point{5, 60}, Point{88, 40}, Point{95, 55},
                              Point{70, 4}, Point{40, 5}, Point{18, 4}, Point{96, 28}})
        canvas.paint(circle(star.x, star.y, 0.7), {230, 234, 255, 255});

    // The desk and the laptop's shadow on it.
    canvas.paint(rectangle(0, 68, 100, 80), verticalGradient(68, {82, 62, 54, 255}, 80, {48, 36, 32, 255}));
    canvas.paint(roundedRectangle(5, 66, 95, 72, 3), {0, 0, 0, 90});

    // The lid and its screen with the moon.
    canvas.paint(roundedRectangle(22, 8, 78, 54, 3), {62, 66, 78, 255});
    // One unit smaller on each side than the lid, which leaves the lighter colour as a rim.
    canvas.paint(roundedRectangle(23, 9, 77, 53, 2.5), {32, 34, 42, 255});
    const Shape screen = rectangle(26, 12, 74, 50);
    canvas.paint(screen, verticalGradient(12, {10, 20, 72, 255}, 50, {34, 62, 138, 255}));
    // The low alpha lets the screen's gradient show through, so this reads as a glow around the
    // moon painted next.
    canvas.paint(intersect(screen, circle(49, 30, 14)), {255, 236, 170, 28});
    canvas.paint(crescent(49, 30, 10, 5, -4), {252, 224, 118, 255});
    for (const Point& star : {Point{33, 18}, Point{66, 19}, Point{63, 41}, Point{35, 43}, Point{69, 31}})
        canvas.paint(circle(star.x, star.y, 0.6), {236, 240, 255, 255});

    // The base with its keys and touch pad.
    canvas.paint(polygon({{20, 53}, {80, 53}, {92, 66}, {8, 66}}),
                 verticalGradient(53, {200, 204, 212, 255}, 66, {150, 154, 166, 255}));
    canvas.paint(roundedRectangle(8, 65, 92, 69, 1.5), {108, 112, 124, 255});
    canvas.paint(rectangle(24, 53, 76, 54), {40, 42, 52, 255});
    for (int row = 0; row < 3; ++row) {
        const double top = 55 + row * 2.4;
        // Measured at the bottom of the row of keys. For the first row that is y = 56.8, where the
        // base starts at about 16.5, so the keys start at about 19.5 and must end by 80.5. At a
        // step of 4 that gives 15 keys; a key that would pass the right limit is left out.
        const double left = baseLeftEdge(top + 1.8) + 3;
        const double right = 100 - left;
        for (double x = left; x + 3.2 <= right; x += 4)
            canvas.paint(roundedRectangle(x, top, x + 3.2, top + 1.8, 0.4), {72, 76, 88, 255});
    }
    canvas.paint(roundedRectangle(42, 62.4, 58, 65, 0.8), {176, 180, 190, 255});

    // Asleep, like its owner.
    canvas.paint(letterZ(81, 21, 4, 0.55), {176, 212, 255, 255});
    canvas.paint(letterZ(86, 13, 6, 0.7), {176, 212, 255, 255});
    canvas.paint(letterZ(91, 3, 7, 0.8), {176, 212, 255, 255});
    return quantize(canvas, kColours);
}

}  // namespace picturegen
