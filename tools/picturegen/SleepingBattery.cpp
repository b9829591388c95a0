#include "Drawings.h"
#include "Quantizer.h"

namespace picturegen {
namespace {

// Entries of the sixteen standard colours.
enum StandardColour {
    kBlack = 0,
    kGreen = 2,
    kNavy = 4,
    kTeal = 6,
    kSilver = 7,
    kGrey = 8,
    kLime = 10,
    kYellow = 11,
    kAqua = 14,
    kWhite = 15
};

}  // namespace

IndexedImage drawSleepingBattery()
{
    const std::vector<Rgba> colours = standardSixteenColours();
    Canvas canvas(60, 80, 1);
    canvas.paint(rectangle(0, 0, 60, 80), colours[kNavy]);
    for (const Point& star : {Point{28, 6}, Point{40, 28}, Point{5, 30}, Point{22, 17}, Point{52, 40}, Point{8, 50},
                              Point{34, 12}, Point{55, 22}})
        canvas.paint(rectangle(star.x, star.y, star.x + 1, star.y + 1), colours[kWhite]);
    for (const Point& star : {Point{53, 60}, Point{4, 42}})
        canvas.paint(unite(rectangle(star.x - 1, star.y, star.x + 2, star.y + 1),
                           rectangle(star.x, star.y - 1, star.x + 1, star.y + 2)),
                     colours[kYellow]);
    canvas.paint(crescent(11, 12, 7, 3.5, -2.5), colours[kYellow]);

    // The battery: its terminal, the case, the empty part and the charge left.
    canvas.paint(rectangle(24, 21, 36, 27), colours[kSilver]);
    canvas.paint(roundedRectangle(15, 26, 45, 78, 4), colours[kWhite]);
    canvas.paint(roundedRectangle(17, 28, 43, 76, 3), colours[kGrey]);
    canvas.paint(roundedRectangle(17, 55, 43, 76, 3), colours[kLime]);
    canvas.paint(rectangle(17, 55, 43, 57), colours[kGreen]);
    // The blanket it lies under.
    canvas.paint(rectangle(0, 71, 60, 80), colours[kTeal]);
    canvas.paint(rectangle(0, 71, 60, 72), colours[kAqua]);

    // Its face: eyes shut, mouth open in a snore.
    canvas.paint(closedEye(24.5, 38, 3, 0.75), colours[kBlack]);
    canvas.paint(closedEye(35.5, 38, 3, 0.75), colours[kBlack]);
    canvas.paint(subtract(circle(30, 47, 2.2), circle(30, 47, 1)), colours[kBlack]);

    // Z z z rising from it.
    canvas.paint(letterZ(43, 18, 4, 0.6), colours[kWhite]);
    canvas.paint(letterZ(47, 10, 5, 0.6), colours[kAqua]);
    canvas.paint(letterZ(51, 1, 7, 0.7), colours[kWhite]);
    return toPalette(canvas, colours);
}

}  // namespace picturegen
