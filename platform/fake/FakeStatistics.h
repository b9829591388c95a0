/*
 * Keeps raw bytes by value name; setValue() encodes a number into them, and query() logs the name
 * asked for and hands out a view of the stored bytes.
 */
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/services/DynamicStatistics.h"

namespace platform::fake {

// Statistics a test sets by name; records what was queried.
class FakeStatistics final : public DynamicStatistics {
public:
    // False makes open() fail; query() looks at neither this nor isOpen.
    bool available = true;
    bool isOpen = false;
    std::map<std::string, std::vector<unsigned char>> values;
    std::vector<std::string> queried;
    // What firstActivity() answers, as a test sets it.
    std::optional<ActivitySighting> sighting;

    void setValue(const std::string& name, std::uint32_t value)
    {
        // Least significant byte first on any host: 0x01020304 is stored as 04 03 02 01.
        values[name] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    }

    bool open() override
    {
        isOpen = available;
        return available;
    }
    void close() override { isOpen = false; }
    std::optional<std::span<const unsigned char>> query(std::string_view valueName) override
    {
        // Logged before the lookup, so names without a value are recorded too.
        queried.emplace_back(valueName);
        const auto found = values.find(queried.back());
        if (found == values.end())
            return std::nullopt;
        // A view into the map's vector, not a copy: setting the same name again can change or
        // invalidate it.
        return found->second;
    }
    std::optional<ActivitySighting> firstActivity() const override { return sighting; }
};

}  // namespace platform::fake
