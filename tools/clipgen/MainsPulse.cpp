/*
 * Draws five frames of a mains plug: at rest, with a flash above it, then with a bulge at three
 * points along its cable. The still picture is drawn once and copied, and each effect goes onto
 * its own copy, so effects don't pile up. Cable and bulges both take their positions from
 * cablePoint, which keeps the bulges on the cable.
 */
#include "MainsPulse.h"

#include "Palette.h"

namespace clipgen {
namespace {

constexpr int kWidth = 33;
constexpr int kHeight = 40;

struct Point {
    double x;
    double y;
};

// The cable: a quadratic curve from under the plug's neck down and out past the left edge.
Point cablePoint(double t)
{
    constexpr Point start{16, 29};
    constexpr Point bend{16, 36};
    constexpr Point end{-2, 36};
    const double u = 1 - t;
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, which gives the point (11.5, 34.25).
    return {u * u * start.x + 2 * t * u * bend.x + t * t * end.x, u * u * start.y + 2 * t * u * bend.y + t * t * end.y};
}

bool insidePlug(int x, int y)
{
    // The three blocks meet row to row, so the outline runs round them as one shape.
    const bool body = x >= 8 && x <= 24 && y >= 15 && y <= 24;
    const bool shoulder = x >= 10 && x <= 22 && y >= 25 && y <= 26;
    const bool neck = x >= 13 && x <= 19 && y >= 27 && y <= 28;
    return body || shoulder || neck;
}

void drawProng(Canvas& canvas, int left)
{
    canvas.fillRect(left, 8, left + 1, 14, kYellow);
    canvas.fillRect(left + 1, 8, left + 1, 14, kDarkYellow);  // shaded side
}

Canvas drawPlugAndCable()
{
    Canvas canvas(kWidth, kHeight, kBackground);
    // Neighbouring steps are less than half a pixel apart, so the discs merge into an unbroken
    // cable.
    for (int step = 0; step <= 100; ++step) {
        const Point point = cablePoint(step / 100.0);
        canvas.fillDisc(point.x, point.y, 1.0, kDarkGrey);
    }
    canvas.fillOutlined(insidePlug, kLightGrey, kDarkGrey);
    canvas.fillRect(11, 18, 21, 18, kDarkGrey);  // grip grooves
    canvas.fillRect(11, 21, 21, 21, kDarkGrey);
    drawProng(canvas, 11);
    drawProng(canvas, 20);
    return canvas;
}

void drawFlash(Canvas& canvas)
{
    constexpr Point zigzag[] = {{3, 5}, {9, 1}, {13, 5}, {19, 1}, {23, 5}, {29, 1}};
    // The wide yellow pass must finish before the narrow white one starts, or the next segment's
    // yellow would cover the white at the joint.
    for (const double halfWidth : {1.0, 0.4}) {
        const Colour colour = halfWidth > 0.5 ? kYellow : kWhite;
        for (std::size_t i = 1; i < std::size(zigzag); ++i)
            canvas.drawLine(zigzag[i - 1].x, zigzag[i - 1].y, zigzag[i].x, zigzag[i].y, halfWidth, colour);
    }
}

void drawBulge(Canvas& canvas, double t)
{
    const Point point = cablePoint(t);
    canvas.fillDisc(point.x, point.y, 2.6, kDarkGrey);
}

}  // namespace

std::vector<Canvas> drawMainsPulse()
{
    const Canvas still = drawPlugAndCable();
    std::vector<Canvas> frames(5, still);
    drawFlash(frames[1]);
    drawBulge(frames[2], 0.15);  // just below the plug
    drawBulge(frames[3], 0.5);   // in the middle of the curve
    drawBulge(frames[4], 0.88);  // at the lower left end
    return frames;
}

}  // namespace clipgen
