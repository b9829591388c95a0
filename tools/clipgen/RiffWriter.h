#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace clipgen {

// Writes a RIFF file: little-endian fields inside chunks whose sizes are filled in
// when they are closed.
class RiffWriter {
public:
    // "RIFF" or "LIST" with its form or list type.
    void beginList(std::string_view kind, std::string_view type);
    void beginChunk(std::string_view id);
    // Closes the innermost chunk or list, padding it to an even length.
    void end();

    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void fourcc(std::string_view code);
    void bytes(std::span<const std::uint8_t> data);

    std::size_t position() const { return m_data.size(); }
    // The file; every chunk must have been closed.
    std::vector<std::uint8_t> take();

private:
    void patchU32(std::size_t at, std::uint32_t value);

    std::vector<std::uint8_t> m_data;
    std::vector<std::size_t> m_openSizes;  // where the size field of each open chunk is
};

}  // namespace clipgen
