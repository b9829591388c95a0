#pragma once
#include <charconv>
#include <optional>
#include <string_view>

namespace platform {

// The number a stored profile value holds: a whole decimal number in the range of
// int, with an optional sign and nothing else. Nothing for any other text, which
// makes the reader take its default.
inline std::optional<int> parseProfileInt(std::string_view text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus but not a plus; a plus must still be followed by a digit.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first < '0' || *first > '9')
            return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

}  // namespace platform
