#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// A clip as animation controls play it: an AVI file with one uncompressed video stream of
// 4-bit palette frames, stored bottom-up, and an index. Parsing decodes every frame.
class AviClip {
public:
    // Null when the data is not such a clip or is damaged; reads nothing outside data.
    static std::optional<AviClip> parse(std::span<const unsigned char> data);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int frameCount() const { return m_frameCount; }
    std::uint32_t microsecondsPerFrame() const { return m_microsecondsPerFrame; }
    const std::string& streamName() const { return m_streamName; }
    // Colours as 0xFFRRGGBB; every pixel indexes one of them.
    const std::vector<std::uint32_t>& palette() const { return m_palette; }
    // A frame's palette indices, row by row from the top.
    std::span<const std::uint8_t> frame(int index) const;
    std::uint8_t pixel(int frame, int x, int y) const;

private:
    class Parser;

    int m_width = 0;
    int m_height = 0;
    int m_frameCount = 0;
    std::uint32_t m_microsecondsPerFrame = 0;
    std::string m_streamName;
    std::vector<std::uint32_t> m_palette;
    std::vector<std::uint8_t> m_pixels;  // the frames one after the other
};

}  // namespace platform
