/*
 * Appends everything to one byte buffer. Opening a chunk writes a zero size and pushes its offset
 * on a stack; closing pops that offset and patches the size in, so chunks may nest and the last
 * one opened is the first one closed.
 */
#include "RiffWriter.h"

#include <stdexcept>

namespace clipgen {

void RiffWriter::beginList(std::string_view kind, std::string_view type)
{
    beginChunk(kind);
    fourcc(type);
}

void RiffWriter::beginChunk(std::string_view id)
{
    fourcc(id);
    m_openSizes.push_back(m_data.size());
    u32(0);
}

void RiffWriter::end()
{
    if (m_openSizes.empty())
        throw std::logic_error("no open chunk to close");
    const std::size_t sizeField = m_openSizes.back();
    m_openSizes.pop_back();
    // The size leaves out the id and the size field itself: a field at offset 4 in a 20-byte
    // buffer gets 20 - 4 - 4 = 12. It is patched before the pad byte goes in, so the padding
    // counts only towards the enclosing chunks.
    patchU32(sizeField, static_cast<std::uint32_t>(m_data.size() - sizeField - 4));
    if (m_data.size() % 2)
        m_data.push_back(0);
}

void RiffWriter::u16(std::uint16_t value)
{
    m_data.push_back(static_cast<std::uint8_t>(value));
    m_data.push_back(static_cast<std::uint8_t>(value >> 8));
}

void RiffWriter::u32(std::uint32_t value)
{
    u16(static_cast<std::uint16_t>(value));
    u16(static_cast<std::uint16_t>(value >> 16));
}

void RiffWriter::fourcc(std::string_view code)
{
    if (code.size() != 4)
        throw std::logic_error("a four-character code needs four characters");
    m_data.insert(m_data.end(), code.begin(), code.end());
}

void RiffWriter::bytes(std::span<const std::uint8_t> data)
{
    m_data.insert(m_data.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> RiffWriter::take()
{
    if (!m_openSizes.empty())
        throw std::logic_error("a chunk is still open");
    return std::move(m_data);
}

void RiffWriter::patchU32(std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_data[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace clipgen
