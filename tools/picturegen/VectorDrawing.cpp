/*
 * Renders one list of figures in two ways, as pixels on a canvas or as SVG text. Painting scales
 * each figure from grid units to pixels and passes it on as a shape and a colour function; the SVG
 * keeps grid units and leaves the scaling to its viewBox. Both walk the figures in order, because
 * later ones cover earlier ones. A new kind of outline or fill has to be handled on both paths.
 */
#include "VectorDrawing.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace picturegen {
namespace {

// Joins several lambdas into one callable, from which std::visit picks the overload for the type
// the variant holds. A type that no lambda accepts stops the build, so a new outline cannot be
// forgotten.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// clang before 17 deduces no aggregate's template arguments by itself.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Every length is scaled, the corner radius and the crescent's shift included, so the proportions
// stay the same at any size.
Shape shapeOf(const std::variant<RoundedBox, Disc, Crescent>& outline, double scale)
{
    return std::visit(Overloaded{
                          [scale](const RoundedBox& b) {
                              return roundedRectangle(b.left * scale, b.top * scale, b.right * scale, b.bottom * scale,
                                                      b.radius * scale);
                          },
                          [scale](const Disc& d) { return circle(d.cx * scale, d.cy * scale, d.radius * scale); },
                          [scale](const Crescent& c) {
                              return crescent(c.cx * scale, c.cy * scale, c.radius * scale, c.dx * scale, c.dy * scale);
                          },
                      },
                      outline);
}

std::function<Rgba(double, double)> colourOf(const std::variant<SolidFill, VerticalGradientFill>& fill, double scale)
{
    // All handlers must return the same type for std::visit, hence the return type spelled out on
    // the first lambda. The gradient's ends are scaled because the colour function is asked in
    // pixel coordinates.
    return std::visit(Overloaded{
                          [](const SolidFill& s) -> std::function<Rgba(double, double)> {
                              return [colour = s.colour](double, double) { return colour; };
                          },
                          [scale](const VerticalGradientFill& g) {
                              return verticalGradient(g.top * scale, g.topColour, g.bottom * scale, g.bottomColour);
                          },
                      },
                      fill);
}

std::string hex(Rgba colour)
{
    // Seven characters and the closing zero. Alpha is not part of this notation; for solid fills
    // opacity() writes it as a separate attribute.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

std::string opacity(Rgba colour)
{
    // SVG fills are opaque by default, so full alpha needs no attribute. An alpha of 51 gives
    // fill-opacity="0.2".
    if (colour.a == 255)
        return {};
    std::ostringstream out;
    out << " fill-opacity=\"" << colour.a / 255.0 << '"';
    return out.str();
}

// The crescent as one path: the far arc of the disc, then back along the arc of
// the cut-out disc that lies inside it. A path, unlike a mask, is drawn by every
// SVG renderer of the desktops, the tiny profile ones included.
void writeCrescent(std::ostream& out, const Crescent& c, const std::string& fillAttributes)
{
    // The two circles cross on the line halfway between their centres and at right angles to the
    // shift. With the centre at (0, 0), radius 5 and shift (6, 0), the distance is 6 and half the
    // chord is sqrt(25 - 9) = 4, so the crossings are (3, 4) and (3, -4). The shift must be longer
    // than 0 and shorter than twice the radius; otherwise there are no two crossings to compute.
    const double distance = std::hypot(c.dx, c.dy);
    const double halfChord = std::sqrt(c.radius * c.radius - distance * distance / 4);
    const double midX = c.cx + c.dx / 2;
    const double midY = c.cy + c.dy / 2;
    const double normalX = -c.dy / distance;
    const double normalY = c.dx / distance;
    const double fromX = midX + halfChord * normalX;
    const double fromY = midY + halfChord * normalY;
    const double toX = midX - halfChord * normalX;
    const double toY = midY - halfChord * normalY;
    // The flags after each pair of radii are rotation, large arc and sweep. In the example above,
    // 0 1 1 goes the long way round from (3, 4) through (-5, 0) to (3, -4), and 0 0 0 returns the
    // short way through (1, 0), the near side of the cut-out disc.
    out << "  <path d=\"M " << fromX << ' ' << fromY << " A " << c.radius << ' ' << c.radius << " 0 1 1 " << toX << ' '
        << toY << " A " << c.radius << ' ' << c.radius << " 0 0 0 " << fromX << ' ' << fromY << " Z\"" << fillAttributes
        << "/>\n";
}

}  // namespace

Canvas paintDrawing(const VectorDrawing& drawing, int pixels, int samplesPerSide)
{
    // gridSize is a double, so the quotient keeps its fraction: 48 pixels on a grid of 32 give
    // 1.5.
    const double scale = pixels / drawing.gridSize;
    Canvas canvas(pixels, pixels, samplesPerSide);
    for (const Figure& figure : drawing.figures)
        canvas.paint(shapeOf(figure.outline, scale), colourOf(figure.fill, scale));
    return canvas;
}

std::string svgOfDrawing(const VectorDrawing& drawing, int displayPixels)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << displayPixels << "\" height=\"" << displayPixels
        << "\" viewBox=\"0 0 " << drawing.gridSize << ' ' << drawing.gridSize << "\">\n";
    // Numbers the gradients across the whole document, since a fill refers to its gradient by id
    // and two with the same id could not be told apart.
    int gradients = 0;
    for (const Figure& figure : drawing.figures) {
        std::string fillAttributes;
        if (const auto* solid = std::get_if<SolidFill>(&figure.fill)) {
            fillAttributes = " fill=\"" + hex(solid->colour) + '"' + opacity(solid->colour);
        } else {
            // std::get throws if the fill holds anything else, so a third kind of fill needs its
            // own branch here; the compiler will not ask for it.
            const auto& gradient = std::get<VerticalGradientFill>(figure.fill);
            const std::string id = "gradient" + std::to_string(++gradients);
            // With userSpaceOnUse, y1 and y2 are grid coordinates rather than fractions of the
            // figure's own box, which matches how colourOf places the blend.
            out << "  <linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
                << gradient.top << "\" x2=\"0\" y2=\"" << gradient.bottom << "\">\n"
                << "    <stop offset=\"0\" stop-color=\"" << hex(gradient.topColour) << "\"/>\n"
                << "    <stop offset=\"1\" stop-color=\"" << hex(gradient.bottomColour) << "\"/>\n"
                << "  </linearGradient>\n";
            fillAttributes = " fill=\"url(#" + id + ")\"";
        }
        std::visit(Overloaded{
                       [&](const RoundedBox& b) {
                           // SVG wants a size instead of the far edges: left 4 and right 28 become
                           // a width of 24. With only rx given, ry takes the same value.
                           out << "  <rect x=\"" << b.left << "\" y=\"" << b.top << "\" width=\"" << b.right - b.left
                               << "\" height=\"" << b.bottom - b.top << "\" rx=\"" << b.radius << '"' << fillAttributes
                               << "/>\n";
                       },
                       [&](const Disc& d) {
                           out << "  <circle cx=\"" << d.cx << "\" cy=\"" << d.cy << "\" r=\"" << d.radius << '"'
                               << fillAttributes << "/>\n";
                       },
                       [&](const Crescent& c) { writeCrescent(out, c, fillAttributes); },
                   },
                   figure.outline);
    }
    out << "</svg>\n";
    return out.str();
}

}  // namespace picturegen
