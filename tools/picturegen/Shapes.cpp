/*
 * Builds regions as callables that answer whether a single point lies inside; nothing is drawn
 * here. Each function captures its numbers or its operand shapes by value, so a shape stays usable
 * after the arguments it was made from are gone. The combining functions ask the shapes they hold,
 * which is how the crescent and the letter Z are composed from simpler ones.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace picturegen {

Shape circle(double cx, double cy, double radius)
{
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

Shape rectangle(double left, double top, double right, double bottom)
{
    // The right and bottom edges are left out, so rectangles that share an edge never both claim a
    // point on it.
    return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

Shape roundedRectangle(double left, double top, double right, double bottom, double radius)
{
    return [=](double x, double y) {
        if (x < left || x >= right || y < top || y >= bottom)
            return false;
        // Takes the nearest point of the box shrunk by the radius; away from the corners the
        // distance to it is always within the radius. In a box from 0 to 10 with radius 3, the
        // point (1, 1) is measured from (3, 3): 8 <= 9, inside; (0.5, 0.5) gives 12.5, outside.
        // The radius must not exceed half the shorter side, as std::clamp needs its bounds in
        // order.
        const double nearestX = std::clamp(x, left + radius, right - radius);
        const double nearestY = std::clamp(y, top + radius, bottom - radius);
        return (x - nearestX) * (x - nearestX) + (y - nearestY) * (y - nearestY) <= radius * radius;
    };
}

Shape segment(Point from, Point to, double halfWidth)
{
    return [=](double x, double y) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double lengthSquared = dx * dx + dy * dy;
        // The position along the segment of the point nearest to (x, y). Limiting it to 0..1 gives
        // the round ends; a segment of no length becomes a disc around from.
        const double t =
            lengthSquared > 0 ? std::clamp(((x - from.x) * dx + (y - from.y) * dy) / lengthSquared, 0.0, 1.0) : 0.0;
        const double px = from.x + t * dx - x;
        const double py = from.y + t * dy - y;
        return px * px + py * py <= halfWidth * halfWidth;
    };
}

Shape polygon(std::vector<Point> corners)
{
    return [corners = std::move(corners)](double x, double y) {
        // Even-odd rule: count the edges a ray to the right crosses.
        bool inside = false;
        // j trails i by one corner and starts at the last, so the closing edge is counted too.
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point& a = corners[i];
            const Point& b = corners[j];
            // The first test passes only when the ends lie on different sides of y, so the
            // division that follows never has a zero divisor. A corner exactly at y counts as not
            // below it for both its edges, which keeps the crossings from being counted twice.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    };
}

Shape unite(Shape first, Shape second)
{
    return [first = std::move(first), second = std::move(second)](double x, double y) {
        return first(x, y) || second(x, y);
    };
}

Shape subtract(Shape shape, Shape hole)
{
    return
        [shape = std::move(shape), hole = std::move(hole)](double x, double y) { return shape(x, y) && !hole(x, y); };
}

Shape intersect(Shape first, Shape second)
{
    return [first = std::move(first), second = std::move(second)](double x, double y) {
        return first(x, y) && second(x, y);
    };
}

Shape crescent(double cx, double cy, double radius, double dx, double dy)
{
    return subtract(circle(cx, cy, radius), circle(cx + dx, cy + dy, radius));
}

Shape letterZ(double left, double top, double height, double halfWidth)
{
    // Measured between the middles of the strokes, which reach halfWidth further on every side: a
    // height of 5 gives a width of 4 plus the strokes.
    const double right = left + height * 0.8;
    const double bottom = top + height;
    return unite(unite(segment({left, top}, {right, top}, halfWidth), segment({right, top}, {left, bottom}, halfWidth)),
                 segment({left, bottom}, {right, bottom}, halfWidth));
}

Shape closedEye(double cx, double cy, double radius, double halfWidth)
{
    return [=](double x, double y) {
        const double distance = std::hypot(x - cx, y - cy);
        return y >= cy && std::abs(distance - radius) <= halfWidth;
    };
}

}  // namespace picturegen
