#pragma once
#include <functional>
#include <vector>

namespace picturegen {

// A region of the plane: whether the point (x, y) lies inside. Pixel (i, j)
// covers the square [i, i + 1) x [j, j + 1).
using Shape = std::function<bool(double x, double y)>;

struct Point {
    double x;
    double y;
};

Shape circle(double cx, double cy, double radius);
Shape rectangle(double left, double top, double right, double bottom);
Shape roundedRectangle(double left, double top, double right, double bottom, double radius);
// A stroke along a line segment with round ends.
Shape segment(Point from, Point to, double halfWidth);
Shape polygon(std::vector<Point> corners);
Shape unite(Shape first, Shape second);
Shape subtract(Shape shape, Shape hole);
Shape intersect(Shape first, Shape second);

// A crescent: the disc with a disc of the same radius cut out, shifted by (dx, dy).
Shape crescent(double cx, double cy, double radius, double dx, double dy);
// The letter Z of the given height, as three strokes; (left, top) is its corner.
Shape letterZ(double left, double top, double height, double halfWidth);
// The lower half of a ring: a closed, sleeping eye.
Shape closedEye(double cx, double cy, double radius, double halfWidth);

}  // namespace picturegen
