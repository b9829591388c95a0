/*
 * Builds an icon file in memory from painted canvases. Each canvas is first encoded into its own
 * block of bytes, because the directory at the front must give every block's size and offset
 * before the blocks themselves follow. The directory entries and the blocks are written in the
 * same order, so that entry i describes block i.
 */
#include "IcoEncoder.h"

#include <stdexcept>

#include "ByteWriter.h"

namespace picturegen {
namespace {

constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;

// BITMAPINFOHEADER with the doubled height of colour rows plus mask rows, the
// colour rows (BGRA, from the bottom), then the mask (1 = transparent).
std::vector<std::uint8_t> encodeImage(const Canvas& canvas)
{
    const int width = canvas.width();
    const int height = canvas.height();
    // One bit a pixel, with each row padded to a multiple of four bytes: 16 or 32 pixels take 4
    // bytes, 33 take 8.
    const std::uint32_t maskRowBytes = (static_cast<std::uint32_t>(width) + 31) / 32 * 4;

    ByteWriter out;
    out.le32(kInfoHeaderSize);
    out.le32(static_cast<std::uint32_t>(width));
    out.le32(static_cast<std::uint32_t>(height * 2));
    out.le16(1);
    out.le16(32);
    out.le32(0);  // BI_RGB
    // Both parts count towards the size: at 32 x 32 it is 4096 bytes of colour plus 128 of mask,
    // 4224 in all.
    out.le32(static_cast<std::uint32_t>(width * height * 4) + maskRowBytes * static_cast<std::uint32_t>(height));
    out.le32(0);
    out.le32(0);
    out.le32(0);
    out.le32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgba pixel = canvas.pixel(x, y);
            out.u8(pixel.b);
            out.u8(pixel.g);
            out.u8(pixel.r);
            out.u8(pixel.a);
        }
    }
    // The leftmost pixel is the highest bit of its byte, so x = 10 sets 0x20 in byte 1. Only an
    // alpha of exactly 0 sets a bit; partly covered edge pixels stay unmasked and blend by their
    // alpha.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRowBytes, 0);
        for (int x = 0; x < width; ++x)
            if (canvas.pixel(x, y).a == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.append(row);
    }
    return std::move(out.bytes());
}

}  // namespace

std::vector<std::uint8_t> encodeIco(const std::vector<const Canvas*>& images)
{
    std::vector<std::vector<std::uint8_t>> encoded;
    for (const Canvas* canvas : images) {
        // The directory has a single byte for each side, which cannot tell sizes above 256 apart.
        if (canvas->width() > 256 || canvas->height() > 256)
            throw std::invalid_argument("icon images are at most 256 pixels a side");
        encoded.push_back(encodeImage(*canvas));
    }

    ByteWriter out;
    out.le16(0);
    out.le16(1);  // an icon, not a cursor
    out.le16(static_cast<std::uint32_t>(images.size()));
    // The first block starts right after the directory: with two images at 6 + 2 * 16 = 38.
    std::uint32_t offset = kDirectorySize + kEntrySize * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.u8(static_cast<std::uint32_t>(images[i]->width() % 256));  // 0 stands for 256
        out.u8(static_cast<std::uint32_t>(images[i]->height() % 256));
        out.u8(0);  // no palette
        out.u8(0);
        out.le16(1);
        out.le16(32);
        out.le32(static_cast<std::uint32_t>(encoded[i].size()));
        out.le32(offset);
        offset += static_cast<std::uint32_t>(encoded[i].size());
    }
    for (const auto& image : encoded)
        out.append(image);
    return std::move(out.bytes());
}

}  // namespace picturegen
