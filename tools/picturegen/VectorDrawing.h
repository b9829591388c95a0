#pragma once
#include <string>
#include <variant>
#include <vector>

#include "Canvas.h"
#include "Rgba.h"

namespace picturegen {

// A drawing kept as figures rather than pixels, so that the same design can be
// painted at any size and written out as SVG.
struct RoundedBox {
    double left, top, right, bottom, radius;
};

struct Disc {
    double cx, cy, radius;
};

// The disc with a disc of the same radius cut out, shifted by (dx, dy).
struct Crescent {
    double cx, cy, radius, dx, dy;
};

struct SolidFill {
    Rgba colour;
};

// A vertical blend from topColour at y = top to bottomColour at y = bottom.
struct VerticalGradientFill {
    double top;
    Rgba topColour;
    double bottom;
    Rgba bottomColour;
};

struct Figure {
    std::variant<RoundedBox, Disc, Crescent> outline;
    std::variant<SolidFill, VerticalGradientFill> fill;
};

// Figures on a grid of gridSize units a side, painted in order.
struct VectorDrawing {
    double gridSize;
    std::vector<Figure> figures;
};

// The drawing painted at pixels a side, with samplesPerSide squared samples a pixel.
Canvas paintDrawing(const VectorDrawing& drawing, int pixels, int samplesPerSide);

// The drawing as an SVG document of displayPixels a side.
std::string svgOfDrawing(const VectorDrawing& drawing, int displayPixels);

}  // namespace picturegen
