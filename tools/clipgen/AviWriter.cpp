/*
 * Turns a list of equally sized canvases into the bytes of an AVI file held in memory. write first
 * checks the frames, then has a RiffWriter build the nested parts in file order: headers, pixel
 * data, index. packFrame converts each canvas as its chunk is written, and the offsets noted in
 * that loop feed the index. The announced frame size and the packed data both rest on rowBytes, so
 * they stay in step.
 */
#include "AviWriter.h"

#include <stdexcept>

#include "Palette.h"
#include "RiffWriter.h"

namespace clipgen {
namespace {

constexpr std::uint32_t kHasIndex = 0x10;  // AVIF_HASINDEX
constexpr std::uint32_t kKeyFrame = 0x10;  // AVIIF_KEYFRAME
constexpr std::uint16_t kBitsPerPixel = 4;
constexpr std::uint32_t kUncompressed = 0;  // BI_RGB
constexpr std::uint32_t kBitmapHeaderSize = 40;

// A DIB row: two pixels a byte, padded to whole 32-bit words.
std::size_t rowBytes(int width)
{
    // Adding 31 rounds up to the next word: 20 pixels are 80 bits, (80 + 31) / 32 = 3 words, so 12
    // bytes, the last two of them padding.
    return (static_cast<std::size_t>(width) * kBitsPerPixel + 31) / 32 * 4;
}

std::vector<std::uint8_t> packFrame(const Canvas& frame)
{
    const std::size_t stride = rowBytes(frame.width());
    // Starts as zeros because the pixels are merged in with OR below; the padding bytes are never
    // touched and stay zero.
    std::vector<std::uint8_t> packed(stride * static_cast<std::size_t>(frame.height()), 0);
    for (int row = 0; row < frame.height(); ++row) {
        const int y = frame.height() - 1 - row;  // bottom-up
        for (int x = 0; x < frame.width(); ++x) {
            const std::uint8_t index = frame.at(x, y);
            // An index above 15 would lose bits or spill into the neighbouring pixel. This check
            // prevents that as long as the palette has at most 16 entries.
            if (index >= kPalette.size())
                throw std::logic_error("a pixel is not a palette index");
            std::uint8_t& byte = packed[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x / 2)];
            // The left pixel of a pair takes the high half of the byte: indices 3 and 10 give
            // 0x3A.
            byte |= x % 2 == 0 ? static_cast<std::uint8_t>(index << 4) : index;
        }
    }
    return packed;
}

}  // namespace

// The rate must be at least 1, because write divides by it.
AviWriter::AviWriter(std::string streamName, std::uint32_t framesPerSecond)
    : m_streamName(std::move(streamName)), m_framesPerSecond(framesPerSecond)
{
}

std::vector<std::uint8_t> AviWriter::write(const std::vector<Canvas>& frames) const
{
    if (frames.empty())
        throw std::logic_error("a clip needs a frame");
    const auto width = static_cast<std::uint32_t>(frames.front().width());
    const auto height = static_cast<std::uint32_t>(frames.front().height());
    const auto frameCount = static_cast<std::uint32_t>(frames.size());
    const auto frameBytes = static_cast<std::uint32_t>(rowBytes(frames.front().width()) * height);
    // A single width, height and frameBytes describe every frame in the headers and the index, so
    // a frame of another size would contradict them.
    for (const Canvas& frame : frames)
        if (static_cast<std::uint32_t>(frame.width()) != width || static_cast<std::uint32_t>(frame.height()) != height)
            throw std::logic_error("the frames of a clip differ in size");

    RiffWriter riff;
    riff.beginList("RIFF", "AVI ");
    riff.beginList("LIST", "hdrl");

    riff.beginChunk("avih");
    // Rounded down to whole microseconds: 30 frames a second give 33333. The stream header below
    // carries the exact rate.
    riff.u32(1'000'000 / m_framesPerSecond);   // microseconds a frame
    riff.u32(frameBytes * m_framesPerSecond);  // maximum bytes a second
    riff.u32(0);                               // padding granularity
    riff.u32(kHasIndex);
    riff.u32(frameCount);
    riff.u32(0);           // initial frames
    riff.u32(1);           // streams
    riff.u32(frameBytes);  // suggested buffer size
    riff.u32(width);
    riff.u32(height);
    for (int reserved = 0; reserved < 4; ++reserved)
        riff.u32(0);
    riff.end();

    riff.beginList("LIST", "strl");
    riff.beginChunk("strh");
    riff.fourcc("vids");
    riff.fourcc("DIB ");
    riff.u32(0);  // flags
    riff.u16(0);  // priority
    riff.u16(0);  // language
    riff.u32(0);  // initial frames
    riff.u32(1);  // scale: the rate is in frames a second
    riff.u32(m_framesPerSecond);
    riff.u32(0);  // start
    riff.u32(frameCount);
    riff.u32(frameBytes);
    riff.u32(0xFFFFFFFF);  // quality: the default
    riff.u32(0);           // sample size: frames vary
    riff.u16(0);           // frame rectangle
    riff.u16(0);
    riff.u16(static_cast<std::uint16_t>(width));
    riff.u16(static_cast<std::uint16_t>(height));
    riff.end();

    riff.beginChunk("strf");
    riff.u32(kBitmapHeaderSize);
    riff.u32(width);
    riff.u32(height);  // positive: bottom-up
    riff.u16(1);       // planes
    riff.u16(kBitsPerPixel);
    riff.u32(kUncompressed);
    riff.u32(frameBytes);
    riff.u32(0);  // pixels per metre
    riff.u32(0);
    riff.u32(static_cast<std::uint32_t>(kPalette.size()));  // colours used
    riff.u32(0);                                            // all of them important
    for (const Rgb& colour : kPalette) {
        // A DIB colour table stores blue first and ends each entry with a zero byte.
        const std::uint8_t quad[] = {colour.blue, colour.green, colour.red, 0};
        riff.bytes(quad);
    }
    riff.end();

    riff.beginChunk("strn");
    // The extra byte is the terminating null that c_str() guarantees.
    riff.bytes({reinterpret_cast<const std::uint8_t*>(m_streamName.c_str()), m_streamName.size() + 1});
    riff.end();
    riff.end();  // strl
    riff.end();  // hdrl

    riff.beginList("LIST", "movi");
    const std::size_t moviType = riff.position() - 4;  // index offsets count from here
    std::vector<std::uint32_t> offsets;
    for (const Canvas& frame : frames) {
        // Taken before beginChunk, so that it points at the chunk's header and not at its pixels.
        // The first offset is 4; for 20 x 32 frames, an 8-byte header and 12 * 32 = 384 bytes of
        // pixels put the second at 396.
        offsets.push_back(static_cast<std::uint32_t>(riff.position() - moviType));
        riff.beginChunk("00db");
        riff.bytes(packFrame(frame));
        riff.end();
    }
    riff.end();  // movi

    riff.beginChunk("idx1");
    for (const std::uint32_t offset : offsets) {
        riff.fourcc("00db");
        riff.u32(kKeyFrame);
        riff.u32(offset);
        // The length leaves out the chunk header and matches what packFrame returns, stride times
        // height.
        riff.u32(frameBytes);
    }
    riff.end();
    riff.end();  // RIFF
    return riff.take();
}

}  // namespace clipgen
