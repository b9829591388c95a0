/*
 * Turns a canvas into palette indices, against either a palette the caller supplies or one built
 * from the picture's own colours. Building one counts the distinct colours, splits them into boxes
 * and averages each box; the result then goes through the same nearest-colour search as a supplied
 * palette. Alpha plays no part in the counting or the matching, so pixels that differ only in
 * alpha count as one colour.
 */
#include "Quantizer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace picturegen {
namespace {

using Channels = std::array<int, 3>;

Channels channelsOf(Rgba colour)
{
    return {colour.r, colour.g, colour.b};
}

// Compares squared distances over red, green and blue, which order the entries as the true
// distances would. On a tie the lower index wins, so a repeated entry is found at its first place.
// The index is returned in 8 bits, so a palette may hold at most 256 entries.
std::uint8_t nearest(const std::vector<Rgba>& palette, Rgba colour)
{
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = palette[i].r - colour.r;
        const long dg = palette[i].g - colour.g;
        const long db = palette[i].b - colour.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return static_cast<std::uint8_t>(best);
}

// A set of distinct colours with how often each occurs.
struct Box {
    std::vector<std::pair<Channels, int>> colours;

    // Returns the channel with the widest range and puts that range in extent. Starting from -1
    // lets a box of one colour report 0; on equal ranges red goes before green and green before
    // blue. The box must not be empty, since the iterators found are dereferenced.
    int longestChannel(int& extent) const
    {
        int channel = 0;
        extent = -1;
        for (int c = 0; c < 3; ++c) {
            const auto [low, high] = std::minmax_element(
                colours.begin(), colours.end(), [c](const auto& a, const auto& b) { return a.first[c] < b.first[c]; });
            if (high->first[c] - low->first[c] > extent) {
                extent = high->first[c] - low->first[c];
                channel = c;
            }
        }
        return channel;
    }

    Rgba mean() const
    {
        std::array<long, 3> sum{};
        long count = 0;
        for (const auto& [channels, occurrences] : colours) {
            for (int c = 0; c < 3; ++c)
                sum[c] += static_cast<long>(channels[c]) * occurrences;
            count += occurrences;
        }
        // Adding half the count rounds to the nearest value instead of down: a sum of 5 over 2
        // pixels gives 3, not 2. Colours weigh in by how often they occur.
        const auto average = [&](int c) { return static_cast<std::uint8_t>((sum[c] + count / 2) / count); };
        return Rgba{average(0), average(1), average(2), 255};
    }
};

}  // namespace

std::vector<Rgba> standardSixteenColours()
{
    return {{0, 0, 0, 255},       {128, 0, 0, 255},   {0, 128, 0, 255},   {128, 128, 0, 255},
            {0, 0, 128, 255},     {128, 0, 128, 255}, {0, 128, 128, 255}, {192, 192, 192, 255},
            {128, 128, 128, 255}, {255, 0, 0, 255},   {0, 255, 0, 255},   {255, 255, 0, 255},
            {0, 0, 255, 255},     {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}};
}

IndexedImage toPalette(const Canvas& canvas, std::vector<Rgba> palette)
{
    IndexedImage image{canvas.width(), canvas.height(), std::move(palette), {}};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            image.indices.push_back(nearest(image.palette, canvas.pixel(x, y)));
    return image;
}

IndexedImage quantize(const Canvas& canvas, std::size_t maxColours)
{
    std::map<Channels, int> histogram;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            ++histogram[channelsOf(canvas.pixel(x, y))];

    std::vector<Box> boxes(1);
    boxes[0].colours.assign(histogram.begin(), histogram.end());
    while (boxes.size() < maxColours) {
        // Split the box that spans the widest range of one channel at its median.
        std::size_t widest = 0;
        int widestExtent = -1;
        int widestChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            int extent = 0;
            const int channel = boxes[i].longestChannel(extent);
            // A box of one colour cannot be split into two boxes that both hold something, and an
            // empty box would have no mean.
            if (boxes[i].colours.size() > 1 && extent > widestExtent) {
                widest = i;
                widestExtent = extent;
                widestChannel = channel;
            }
        }
        // Reached when every box is down to one colour: the picture has fewer distinct colours
        // than maxColours, and each gets an entry of its own.
        if (widestExtent <= 0)
            break;
        auto& colours = boxes[widest].colours;
        std::sort(colours.begin(), colours.end(), [widestChannel](const auto& a, const auto& b) {
            return a.first[widestChannel] < b.first[widestChannel];
        });
        // The median is taken over distinct colours, not pixels: of 5 colours, 2 stay and 3 move
        // to the new box. The upper half is copied out before the erase, which removes it from
        // this box.
        const auto middle = colours.begin() + static_cast<std::ptrdiff_t>(colours.size() / 2);
        Box upper{{middle, colours.end()}};
        colours.erase(middle, colours.end());
        boxes.push_back(std::move(upper));
    }

    std::vector<Rgba> palette;
    for (const Box& box : boxes)
        palette.push_back(box.mean());
    // The pixels are matched before the padding is added, so no index points at a padding entry,
    // even for a dark pixel nearer to black than to any mean.
    IndexedImage image = toPalette(canvas, palette);
    image.palette.resize(maxColours, Rgba{0, 0, 0, 255});
    return image;
}

}  // namespace picturegen
