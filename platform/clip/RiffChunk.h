#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// One chunk of a RIFF file: its four-character code and its body, which lies inside the
// data it was read from.
class RiffChunk {
public:
    // Splits a run of chunks. Null when a header or a size runs past the end of the data;
    // only the pad byte after an odd-sized chunk may be missing at the very end.
    static std::optional<std::vector<RiffChunk>> split(std::span<const unsigned char> data);
    // The first chunk with the code; for "LIST" and "RIFF" the first of the list type given.
    static const RiffChunk* find(const std::vector<RiffChunk>& chunks, std::string_view code,
                                 std::string_view listType = {});

    bool is(std::string_view code) const { return code == std::string_view(m_id.data(), m_id.size()); }
    std::span<const unsigned char> body() const { return m_body; }
    // A list's type, the first four bytes of its body ("hdrl", "movi"); empty when too short.
    std::string_view listType() const;
    // A list's chunks, after its type.
    std::span<const unsigned char> listBody() const;

private:
    std::array<char, 4> m_id{};
    std::span<const unsigned char> m_body;
};

}  // namespace platform
