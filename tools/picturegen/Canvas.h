#pragma once
#include <functional>
#include <vector>

#include "Rgba.h"
#include "Shapes.h"

namespace picturegen {

// A picture being drawn: shapes are painted over it, each pixel covered in
// proportion to the samples of it that fall inside the shape. With one sample a
// side the edges stay hard, as paletted pictures need.
class Canvas {
public:
    Canvas(int width, int height, int samplesPerSide);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgba pixel(int x, int y) const;

    void paint(const Shape& shape, Rgba colour);
    // A colour that varies over the shape, such as a gradient.
    void paint(const Shape& shape, const std::function<Rgba(double x, double y)>& colour);

private:
    struct Colour {
        double r = 0, g = 0, b = 0, a = 0;
    };

    int m_width;
    int m_height;
    int m_samples;
    std::vector<Colour> m_pixels;
};

// A vertical blend from top (at y = top) to bottom (at y = bottom).
std::function<Rgba(double x, double y)> verticalGradient(double top, Rgba topColour, double bottom, Rgba bottomColour);

}  // namespace picturegen
