/*
 * Paints shapes onto a grid of floating-point pixels, smoothing edges by testing several points in
 * each pixel. Each paint call blends over what is already there, so the order of calls decides
 * what lies on top; rounding to bytes waits until a pixel is read.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace picturegen {
namespace {

std::uint8_t toByte(double value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

}  // namespace

Canvas::Canvas(int width, int height, int samplesPerSide)
    : m_width(width), m_height(height), m_samples(samplesPerSide), m_pixels(static_cast<std::size_t>(width * height))
{
}

Rgba Canvas::pixel(int x, int y) const
{
    const Colour& c = m_pixels[static_cast<std::size_t>(y * m_width + x)];
    if (c.a <= 0)
        return Rgba{0, 0, 0, 0};
    return Rgba{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a * 255)};
}

void Canvas::paint(const Shape& shape, Rgba colour)
{
    paint(shape, [colour](double, double) { return colour; });
}

void Canvas::paint(const Shape& shape, const std::function<Rgba(double x, double y)>& colour)
{
    // Samples sit at the centres of equal cells: with four per side, at 0.125, 0.375, 0.625 and
    // 0.875.
    const double step = 1.0 / m_samples;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            int inside = 0;
            for (int sy = 0; sy < m_samples; ++sy)
                for (int sx = 0; sx < m_samples; ++sx)
                    inside += shape(x + (sx + 0.5) * step, y + (sy + 0.5) * step);
            if (inside == 0)
                continue;
            // The colour is asked for once, at the pixel's centre; only the shape is sampled more
            // finely.
            const Rgba source = colour(x + 0.5, y + 0.5);
            // With 8 of 16 samples inside and an opaque colour, coverage is 0.5.
            const double coverage = static_cast<double>(inside) / (m_samples * m_samples) * source.a / 255.0;
            // Straight-alpha "over".
            Colour& target = m_pixels[static_cast<std::size_t>(y * m_width + x)];
            const double alpha = coverage + target.a * (1 - coverage);
            const auto blend = [&](double sourceChannel, double targetChannel) {
                // Channels are stored without alpha multiplied in, hence the division. At coverage
                // 0.5, 200 over an opaque 100 gives 150, and over an empty pixel it stays 200.
                return (sourceChannel * coverage + targetChannel * target.a * (1 - coverage)) / alpha;
            };
            target = Colour{blend(source.r, target.r), blend(source.g, target.g), blend(source.b, target.b), alpha};
        }
    }
}

std::function<Rgba(double x, double y)> verticalGradient(double top, Rgba topColour, double bottom, Rgba bottomColour)
{
    return [=](double, double y) {
        // Clamping holds the end colours above the top and below the bottom.
        const double t = std::clamp((y - top) / (bottom - top), 0.0, 1.0);
        const auto mix = [t](std::uint8_t from, std::uint8_t to) { return toByte(from + (to - from) * t); };
        return Rgba{mix(topColour.r, bottomColour.r), mix(topColour.g, bottomColour.g),
                    mix(topColour.b, bottomColour.b), mix(topColour.a, bottomColour.a)};
    };
}

}  // namespace picturegen
