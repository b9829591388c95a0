/*
 * Copies a canvas into a QImage and has Qt encode it as PNG into a memory buffer, so the caller
 * gets bytes and decides where they go.
 */
#include "PngEncoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <stdexcept>

namespace picturegen {

std::vector<std::uint8_t> encodePng(const Canvas& canvas)
{
    // Straight alpha, as the canvas keeps it.
    QImage image(canvas.width(), canvas.height(), QImage::Format_RGBA8888);
    for (int y = 0; y < canvas.height(); ++y) {
        // Fetched afresh for each row, as QImage finds the row's start itself. This format is
        // defined by byte order, so r, g, b, a holds on any processor.
        uchar* row = image.scanLine(y);
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgba pixel = canvas.pixel(x, y);
            row[x * 4] = pixel.r;
            row[x * 4 + 1] = pixel.g;
            row[x * 4 + 2] = pixel.b;
            row[x * 4 + 3] = pixel.a;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        throw std::runtime_error("Qt could not write a PNG image");
    return {bytes.begin(), bytes.end()};
}

}  // namespace picturegen
