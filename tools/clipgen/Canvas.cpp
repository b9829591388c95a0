/*
 * Draws simple shapes into a row-by-row array of palette indices. The shapes all write through
 * set, which clips to the frame, so they may reach past its edges. Rings and lines test every
 * pixel of the frame by distance, while rectangles and checkered areas walk only their own area.
 * Nothing is blended: the last shape to cover a pixel wins.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace clipgen {

Canvas::Canvas(int width, int height, std::uint8_t background)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width * height), background)
{
}

std::uint8_t Canvas::at(int x, int y) const
{
    // Unlike set, this has no range check, so the caller must keep x and y inside the frame.
    return m_pixels[static_cast<std::size_t>(y * m_width + x)];
}

void Canvas::set(int x, int y, std::uint8_t colour)
{
    if (x >= 0 && x < m_width && y >= 0 && y < m_height)
        m_pixels[static_cast<std::size_t>(y * m_width + x)] = colour;
}

void Canvas::fillRect(int left, int top, int right, int bottom, std::uint8_t colour)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            set(x, y, colour);
}

void Canvas::fillDisc(double centreX, double centreY, double radius, std::uint8_t colour)
{
    // The negative inner radius keeps a pixel exactly at the centre, whose distance of 0 would
    // fail a test for more than 0.
    fillRing(centreX, centreY, radius, -1.0, colour);
}

void Canvas::fillRing(double centreX, double centreY, double outerRadius, double innerRadius, std::uint8_t colour)
{
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const double distance = std::hypot(x - centreX, y - centreY);
            if (distance <= outerRadius && distance > innerRadius)
                set(x, y, colour);
        }
    }
}

void Canvas::drawLine(double x0, double y0, double x1, double y1, double halfWidth, std::uint8_t colour)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double lengthSquared = dx * dx + dy * dy;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // How far along the segment its nearest point lies, from 0 to 1. The clamp rounds off
            // the ends, and a segment without length becomes a disc.
            const double along =
                lengthSquared > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / lengthSquared, 0.0, 1.0) : 0.0;
            if (std::hypot(x - (x0 + along * dx), y - (y0 + along * dy)) <= halfWidth)
                set(x, y, colour);
        }
    }
}

void Canvas::fillCheckered(int left, int top, int right, int bottom, std::uint8_t even, std::uint8_t odd)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            set(x, y, (x + y) % 2 == 0 ? even : odd);
}

void Canvas::fillOutlined(const std::function<bool(int x, int y)>& inside, std::uint8_t fill, std::uint8_t outline)
{
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (!inside(x, y))
                continue;
            // Diagonal neighbours don't count. A neighbour can lie off the frame, so inside must
            // accept coordinates such as -1 or the width.
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            set(x, y, edge ? outline : fill);
        }
    }
}

}  // namespace clipgen
