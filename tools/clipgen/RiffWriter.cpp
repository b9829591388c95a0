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
    openSizes_.push_back(data_.size());
    u32(0);
}

void RiffWriter::end()
{
    if (openSizes_.empty())
        throw std::logic_error("no open chunk to close");
    const std::size_t sizeField = openSizes_.back();
    openSizes_.pop_back();
    patchU32(sizeField, static_cast<std::uint32_t>(data_.size() - sizeField - 4));
    if (data_.size() % 2)
        data_.push_back(0);
}

void RiffWriter::u16(std::uint16_t value)
{
    data_.push_back(static_cast<std::uint8_t>(value));
    data_.push_back(static_cast<std::uint8_t>(value >> 8));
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
    data_.insert(data_.end(), code.begin(), code.end());
}

void RiffWriter::bytes(std::span<const std::uint8_t> data)
{
    data_.insert(data_.end(), data.begin(), data.end());
}

std::vector<std::uint8_t> RiffWriter::take()
{
    if (!openSizes_.empty())
        throw std::logic_error("a chunk is still open");
    return std::move(data_);
}

void RiffWriter::patchU32(std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace clipgen
