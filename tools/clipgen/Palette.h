#pragma once
#include <array>
#include <cstdint>

namespace clipgen {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The sixteen colours every clip shares, in palette order.
// clang-format off
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00}, {0xBF, 0x00, 0x00}, {0x00, 0xBF, 0x00}, {0xBF, 0xBF, 0x00},
    {0x00, 0x00, 0xBF}, {0xBF, 0x00, 0xBF}, {0x00, 0xBF, 0xBF}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// Palette indices by the names the drawings use.
enum Colour : std::uint8_t {
    kBlack = 0,
    kDarkRed = 1,
    kDarkYellow = 3,
    kDarkBlue = 4,
    kLightGrey = 7,
    kDarkGrey = 8,
    kRed = 9,
    kYellow = 11,
    kBlue = 12,
    kCyan = 14,
    kWhite = 15,
};

// The colour the animation control's transparent style removes.
inline constexpr Colour kBackground = kCyan;

}  // namespace clipgen
