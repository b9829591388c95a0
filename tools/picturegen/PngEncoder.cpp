#include "PngEncoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ByteWriter.h"

namespace picturegen {
namespace {

std::uint32_t crc32(const std::vector<std::uint8_t>& data, std::size_t from)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void writeChunk(ByteWriter& out, std::string_view type, const std::vector<std::uint8_t>& data)
{
    out.be32(static_cast<std::uint32_t>(data.size()));
    const std::size_t crcFrom = out.bytes().size();
    out.text(type);
    out.append(data);
    out.be32(crc32(out.bytes(), crcFrom));
}

// A zlib stream of stored deflate blocks.
std::vector<std::uint8_t> storeUncompressed(const std::vector<std::uint8_t>& raw)
{
    constexpr std::size_t kMaxBlock = 65535;
    ByteWriter out;
    out.u8(0x78);
    out.u8(0x01);
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min(kMaxBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.u8(last ? 1 : 0);
        out.le16(static_cast<std::uint32_t>(length));
        out.le16(static_cast<std::uint32_t>(~length & 0xFFFF));
        out.bytes().insert(out.bytes().end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                           raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    out.be32(adler32(raw));
    return std::move(out.bytes());
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Canvas& canvas)
{
    ByteWriter header;
    header.be32(static_cast<std::uint32_t>(canvas.width()));
    header.be32(static_cast<std::uint32_t>(canvas.height()));
    header.u8(8);  // bits a channel
    header.u8(6);  // RGBA
    header.u8(0);
    header.u8(0);
    header.u8(0);

    std::vector<std::uint8_t> raw;
    for (int y = 0; y < canvas.height(); ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgba pixel = canvas.pixel(x, y);
            raw.insert(raw.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
        }
    }

    ByteWriter out;
    out.bytes() = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    writeChunk(out, "IHDR", header.bytes());
    writeChunk(out, "IDAT", storeUncompressed(raw));
    writeChunk(out, "IEND", {});
    return std::move(out.bytes());
}

}  // namespace picturegen
