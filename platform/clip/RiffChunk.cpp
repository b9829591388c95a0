/*
 * Walks a run of RIFF chunks and gives views of their bodies without copying them, so the source
 * data must outlive the chunks. Nested lists are not descended into; a caller splits a list's body
 * again.
 */
#include "platform/clip/RiffChunk.h"

#include <algorithm>

#include "platform/clip/LittleEndian.h"

namespace platform {

std::optional<std::vector<RiffChunk>> RiffChunk::split(std::span<const unsigned char> data)
{
    std::vector<RiffChunk> chunks;
    std::size_t offset = 0;
    while (offset < data.size()) {
        if (data.size() - offset < 8)
            return std::nullopt;
        RiffChunk chunk;
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), 4, chunk.m_id.begin());
        const std::size_t size = readU32(data, offset + 4);
        // The size is compared with what remains, not added to the offset, so a huge value cannot
        // wrap past the check.
        if (size > data.size() - offset - 8)
            return std::nullopt;
        chunk.m_body = data.subspan(offset + 8, size);
        chunks.push_back(chunk);
        offset += 8 + size;
        // Chunks start at even distances: a 5-byte body takes 8 + 5 + 1 = 14 bytes.
        if (size % 2 && offset < data.size())
            ++offset;
    }
    return chunks;
}

const RiffChunk* RiffChunk::find(const std::vector<RiffChunk>& chunks, std::string_view code, std::string_view listType)
{
    const auto found = std::ranges::find_if(chunks, [&](const RiffChunk& chunk) {
        return chunk.is(code) && (listType.empty() || chunk.listType() == listType);
    });
    return found == chunks.end() ? nullptr : &*found;
}

std::string_view RiffChunk::listType() const
{
    if (m_body.size() < 4)
        return {};
    return {reinterpret_cast<const char*>(m_body.data()), 4};
}

std::span<const unsigned char> RiffChunk::listBody() const
{
    return m_body.size() < 4 ? std::span<const unsigned char>() : m_body.subspan(4);
}

}  // namespace platform
