#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Little-endian fields of file formats, at offsets the caller has checked.
inline std::uint16_t readU16(std::span<const unsigned char> data, std::size_t offset)
{
    return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
}

inline std::uint32_t readU32(std::span<const unsigned char> data, std::size_t offset)
{
    return readU16(data, offset) | static_cast<std::uint32_t>(readU16(data, offset + 2)) << 16;
}

}  // namespace platform
