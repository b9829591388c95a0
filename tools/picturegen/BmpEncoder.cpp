/*
 * Writes the two headers, the palette and the pixel rows in file order. The header fields need the
 * sizes of everything after them, so those are worked out before the first byte is written.
 */
#include "BmpEncoder.h"

#include <stdexcept>

#include "ByteWriter.h"

namespace picturegen {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dots an inch

}  // namespace

std::vector<std::uint8_t> encodeBmp(const IndexedImage& image, int bitsPerPixel)
{
    const std::size_t colours = std::size_t{1} << bitsPerPixel;
    if ((bitsPerPixel != 4 && bitsPerPixel != 8) || image.palette.size() != colours)
        throw std::invalid_argument("a bitmap needs 4 or 8 bits a pixel and a full palette");
    // Rows are padded to whole 32-bit words: 33 pixels of 4 bits are 132 bits, which take five
    // words or 20 bytes.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(image.width * bitsPerPixel) + 31) / 32 * 4;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(image.height);
    // Palette entries take four bytes, so the pixels start at 14 + 40 + 64 = 118 with 16 colours.
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + static_cast<std::uint32_t>(colours) * 4;

    ByteWriter out;
    out.text("BM");
    out.le32(pixelOffset + pixelBytes);
    out.le32(0);
    out.le32(pixelOffset);

    out.le32(kInfoHeaderSize);
    out.le32(static_cast<std::uint32_t>(image.width));
    out.le32(static_cast<std::uint32_t>(image.height));
    out.le16(1);
    out.le16(static_cast<std::uint32_t>(bitsPerPixel));
    out.le32(0);  // BI_RGB
    out.le32(pixelBytes);
    out.le32(kPixelsPerMetre);
    out.le32(kPixelsPerMetre);
    out.le32(static_cast<std::uint32_t>(colours));
    out.le32(0);

    for (const Rgba& colour : image.palette) {
        out.u8(colour.b);
        out.u8(colour.g);
        out.u8(colour.r);
        out.u8(0);
    }
    for (int y = image.height - 1; y >= 0; --y) {
        // Starts at zero because the 4-bit case ORs into it and the padding must be filled.
        std::vector<std::uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            // With 4 bits the left pixel of a pair takes the high half: indices 3 and 10 give
            // 0x3A. Indices must therefore be below 16.
            const std::uint8_t index = image.indices[static_cast<std::size_t>(y * image.width + x)];
            if (bitsPerPixel == 8)
                row[static_cast<std::size_t>(x)] = index;
            else
                row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.append(row);
    }
    return std::move(out.bytes());
}

}  // namespace picturegen
