#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace clipgen {

// One frame of a clip as palette indices, top row first. Pixel (x, y) is the point
// (x, y) for the shapes; whatever falls outside the frame is dropped.
class Canvas {
public:
    Canvas(int width, int height, std::uint8_t background);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint8_t at(int x, int y) const;

    void set(int x, int y, std::uint8_t colour);
    // Both corners included.
    void fillRect(int left, int top, int right, int bottom, std::uint8_t colour);
    void fillDisc(double centreX, double centreY, double radius, std::uint8_t colour);
    void fillRing(double centreX, double centreY, double outerRadius, double innerRadius, std::uint8_t colour);
    // Every pixel within halfWidth of the segment.
    void drawLine(double x0, double y0, double x1, double y1, double halfWidth, std::uint8_t colour);
    // Alternates two colours like a chessboard, so that together they read as one shade.
    void fillCheckered(int left, int top, int right, int bottom, std::uint8_t even, std::uint8_t odd);
    // Fills a shape and rings it with a one-pixel outline: the pixels of the shape that
    // have a neighbour outside it.
    void fillOutlined(const std::function<bool(int x, int y)>& inside, std::uint8_t fill, std::uint8_t outline);

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace clipgen
