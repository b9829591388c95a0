/*
 * Decodes an AVI file held in memory into palette indices, one byte per pixel, top row first. The
 * parser descends from the RIFF header through the main header and the stream's format to the
 * index, whose entries lead to the frames. The headers must be read before the frames, because
 * size, palette and declared frame count come from them. The first failed check ends the parse and
 * the partly filled clip is dropped, so a caller gets a complete clip or none.
 */
#include "platform/clip/AviClip.h"

#include <algorithm>
#include <string_view>

#include "platform/clip/LittleEndian.h"
#include "platform/clip/RiffChunk.h"

namespace platform {
namespace {

// No clip of ours comes near this; a larger side is damage.
constexpr std::uint32_t kLargestSide = 1024;
constexpr std::uint16_t kBitsPerPixel = 4;
constexpr std::uint32_t kLargestPalette = 1u << kBitsPerPixel;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB

// Field offsets count from the start of a chunk's body, after its code and size.
constexpr std::size_t kMainHeaderSize = 56;
constexpr std::size_t kMicrosecondsPerFrameField = 0;
constexpr std::size_t kTotalFramesField = 16;
constexpr std::size_t kStreamHeaderSize = 48;  // older files leave out the frame rectangle after it
constexpr std::size_t kBitmapHeaderSize = 40;
constexpr std::size_t kIndexEntrySize = 16;

// The caller must have made sure that the code's length fits at the offset; nothing is checked
// here.
bool isCode(std::span<const unsigned char> data, std::size_t offset, std::string_view code)
{
    return std::equal(
        code.begin(), code.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
        [](char expected, unsigned char actual) { return static_cast<unsigned char>(expected) == actual; });
}

}  // namespace

// Reads the headers, then the frames the index lists, checking every size before use.
class AviClip::Parser {
public:
    explicit Parser(AviClip& clip) : m_clip(clip) {}

    bool parse(std::span<const unsigned char> data)
    {
        if (data.size() < 12 || !isCode(data, 0, "RIFF") || !isCode(data, 8, "AVI "))
            return false;
        const std::uint32_t riffSize = readU32(data, 4);
        // The size counts from the form type at byte 8. In a 100-byte file it may be at most 92,
        // which leaves 88 bytes of chunks from byte 12. Bytes after the RIFF chunk are ignored.
        if (riffSize < 4 || riffSize > data.size() - 8)
            return false;
        const auto chunks = RiffChunk::split(data.subspan(12, riffSize - 4));
        if (!chunks)
            return false;
        const RiffChunk* headers = RiffChunk::find(*chunks, "LIST", "hdrl");
        const RiffChunk* movie = RiffChunk::find(*chunks, "LIST", "movi");
        const RiffChunk* index = RiffChunk::find(*chunks, "idx1");
        // The order matters, as readFrames uses what readHeaders stored. The movie list is passed
        // with its type code, because the index offsets count from there.
        return headers && movie && index && readHeaders(headers->listBody())
            && readFrames(movie->body(), index->body());
    }

private:
    bool readHeaders(std::span<const unsigned char> data)
    {
        const auto chunks = RiffChunk::split(data);
        if (!chunks)
            return false;
        const RiffChunk* mainHeader = RiffChunk::find(*chunks, "avih");
        const RiffChunk* stream = RiffChunk::find(*chunks, "LIST", "strl");
        if (!mainHeader || mainHeader->body().size() < kMainHeaderSize || !stream)
            return false;
        m_clip.m_microsecondsPerFrame = readU32(mainHeader->body(), kMicrosecondsPerFrameField);
        m_declaredFrames = readU32(mainHeader->body(), kTotalFramesField);
        // A frame time of zero is refused, so every parsed clip has a usable pace.
        return m_clip.m_microsecondsPerFrame > 0 && readStream(stream->listBody());
    }

    bool readStream(std::span<const unsigned char> data)
    {
        const auto chunks = RiffChunk::split(data);
        if (!chunks)
            return false;
        const RiffChunk* header = RiffChunk::find(*chunks, "strh");
        const RiffChunk* format = RiffChunk::find(*chunks, "strf");
        if (!header || header->body().size() < kStreamHeaderSize || !isCode(header->body(), 0, "vids") || !format)
            return false;
        // The name is optional and ends at its first zero byte, or at the end of the chunk if
        // there is none.
        if (const RiffChunk* name = RiffChunk::find(*chunks, "strn")) {
            const auto text = name->body();
            const auto end = std::find(text.begin(), text.end(), '\0');
            m_clip.m_streamName.assign(text.begin(), end);
        }
        return readFormat(format->body());
    }

    bool readFormat(std::span<const unsigned char> data)
    {
        if (data.size() < kBitmapHeaderSize)
            return false;
        const std::uint32_t headerSize = readU32(data, 0);
        // Signed in the file; read unsigned, a negative height (top-down rows, which clips
        // do not use) fails the size check below.
        const std::uint32_t width = readU32(data, 4);
        const std::uint32_t height = readU32(data, 8);
        const std::uint16_t planes = readU16(data, 12);
        const std::uint16_t bitsPerPixel = readU16(data, 14);
        const std::uint32_t compression = readU32(data, 16);
        const std::uint32_t coloursUsed = readU32(data, 32);
        // The header size check keeps the subtraction below from wrapping, and the limit on the
        // sides keeps width times height within an int: at most 1024 * 1024 = 1048576.
        if (headerSize < kBitmapHeaderSize || headerSize > data.size() || planes != 1 || bitsPerPixel != kBitsPerPixel
            || compression != kUncompressed || width < 1 || width > kLargestSide || height < 1 || height > kLargestSide
            || coloursUsed > kLargestPalette)
            return false;
        // A count of zero stands for the full palette of 16 colours.
        const std::uint32_t colours = coloursUsed ? coloursUsed : kLargestPalette;
        if ((data.size() - headerSize) / 4 < colours)
            return false;
        for (std::uint32_t i = 0; i < colours; ++i) {
            // Colours start after the header's stated size, which may exceed 40. The bytes 10 20
            // 30 00 (hex) become 0xFF302010.
            const std::size_t entry = headerSize + 4 * i;  // blue, green, red, reserved
            m_clip.m_palette.push_back(0xFF000000u | std::uint32_t(data[entry + 2]) << 16
                                       | std::uint32_t(data[entry + 1]) << 8 | data[entry]);
        }
        m_clip.m_width = static_cast<int>(width);
        m_clip.m_height = static_cast<int>(height);
        return true;
    }

    // The index entries of the stream's frames point into the movie list, counted from its
    // type; each frame must lie after the one before, so no byte is decoded twice.
    bool readFrames(std::span<const unsigned char> movie, std::span<const unsigned char> index)
    {
        if (index.size() % kIndexEntrySize)
            return false;
        // Rows are padded to whole 4-byte units: 10 pixels take 40 bits, which gives 8 bytes.
        const std::size_t rowBytes = (static_cast<std::size_t>(m_clip.m_width) * kBitsPerPixel + 31) / 32 * 4;
        const std::size_t frameBytes = rowBytes * static_cast<std::size_t>(m_clip.m_height);
        // Skips the list's four-byte type code, so no frame can start inside it.
        std::size_t firstFree = 4;
        int frames = 0;
        for (std::size_t entry = 0; entry < index.size(); entry += kIndexEntrySize) {
            // Entries with other codes are passed over and do not count as frames.
            if (!isCode(index, entry, "00db"))
                continue;
            const std::size_t offset = readU32(index, entry + 8);
            const std::size_t size = readU32(index, entry + 12);
            // The offset is compared with the list's size before the subtraction, which would
            // otherwise wrap. The index and the chunk's own header must both state the exact frame
            // size.
            if (offset < firstFree || offset > movie.size() || movie.size() - offset < 8 + frameBytes
                || size != frameBytes || !isCode(movie, offset, "00db") || readU32(movie, offset + 4) != frameBytes)
                return false;
            if (!decodeFrame(movie.subspan(offset + 8, frameBytes), rowBytes))
                return false;
            // No pad byte to allow for: the frame size is a multiple of 4 and therefore even.
            firstFree = offset + 8 + frameBytes;
            ++frames;
        }
        m_clip.m_frameCount = frames;
        // A count that differs from the main header's, as with a shortened index, rejects the
        // whole clip.
        return frames > 0 && static_cast<std::uint32_t>(frames) == m_declaredFrames;
    }

    bool decodeFrame(std::span<const unsigned char> bits, std::size_t rowBytes)
    {
        const int width = m_clip.m_width;
        const int height = m_clip.m_height;
        const std::size_t start = m_clip.m_pixels.size();
        m_clip.m_pixels.resize(start + static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y) {
            // The file stores the bottom row first: with a height of 3, the top row y = 0 is read
            // from stored row 2.
            const auto row = bits.subspan(static_cast<std::size_t>(height - 1 - y) * rowBytes, rowBytes);
            for (int x = 0; x < width; ++x) {
                const unsigned char pair = row[static_cast<std::size_t>(x / 2)];
                // The high half of a byte is the left pixel: 0x3A gives index 3, then 10.
                const std::uint8_t index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
                // Checked here once, so users of a parsed clip can look up any pixel in the
                // palette without a test of their own.
                if (index >= m_clip.m_palette.size())
                    return false;
                m_clip.m_pixels[start + static_cast<std::size_t>(y * width + x)] = index;
            }
        }
        return true;
    }

    AviClip& m_clip;
    std::uint32_t m_declaredFrames = 0;
};

std::optional<AviClip> AviClip::parse(std::span<const unsigned char> data)
{
    AviClip clip;
    if (!Parser(clip).parse(data))
        return std::nullopt;
    return clip;
}

// The index must lie between 0 and frameCount() - 1; it is not checked. The span points into this
// clip's pixels and must not outlive them.
std::span<const std::uint8_t> AviClip::frame(int index) const
{
    const auto size = static_cast<std::size_t>(m_width * m_height);
    return std::span<const std::uint8_t>(m_pixels).subspan(static_cast<std::size_t>(index) * size, size);
}

std::uint8_t AviClip::pixel(int frame, int x, int y) const
{
    return this->frame(frame)[static_cast<std::size_t>(y * m_width + x)];
}

}  // namespace platform
