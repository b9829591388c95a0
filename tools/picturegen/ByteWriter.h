/*
 * Collects bytes in a vector, with the wider fields built from single-byte writes.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace picturegen {

// Appends the fields of a file format to a buffer, in either byte order.
class ByteWriter {
public:
    // A mutable reference, so that a caller can move the finished buffer out.
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

    // Keeps the low eight bits only, which lets the wider writers pass shifted values unmasked.
    void u8(std::uint32_t value) { m_bytes.push_back(static_cast<std::uint8_t>(value)); }
    void le16(std::uint32_t value)
    {
        u8(value);
        u8(value >> 8);
    }
    void le32(std::uint32_t value)
    {
        le16(value);
        le16(value >> 16);
    }
    // 0x01020304 is stored as 01 02 03 04, while le32 stores 04 03 02 01.
    void be32(std::uint32_t value)
    {
        u8(value >> 24);
        u8(value >> 16);
        u8(value >> 8);
        u8(value);
    }
    void text(std::string_view characters)
    {
        for (const char c : characters)
            u8(static_cast<std::uint8_t>(c));
    }
    void append(const std::vector<std::uint8_t>& data) { m_bytes.insert(m_bytes.end(), data.begin(), data.end()); }

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace picturegen
