// Feeds arbitrary text to the reading of a settings value: first as a stored value
// to the number parse GetProfileInt uses, then as the whole settings file, read
// value by value through the profile store.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "ScratchDirectory.h"
#include "platform/afx/ProfileInt.h"
#include "platform/linux/settings/SettingsProfileStore.h"
#include "tests/support/SettingValues.h"

namespace {

// What the text should give, worked out digit by digit: a sign, then only
// digits, within the range of int.
std::optional<int> expectedNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    long long magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

void checkParse(std::string_view text)
{
    FUZZ_CHECK(platform::parseProfileInt(text) == expectedNumber(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkParse(text);

    static ScratchDirectory home;
    home.clear();
    home.write("Ostrelle/Torpora.ini", text);
    platform::SettingsProfileStore store(home.path().string());
    store.open("Ostrelle", "Torpora");
    for (const char* name : kSettingNames) {
        if (const std::optional<std::string> value = store.read("Settings", name))
            checkParse(*value);
    }
    return 0;
}
