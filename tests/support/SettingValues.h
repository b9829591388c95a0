#pragma once
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// The nine settings as the tests state them: their names in the profile store, in
// the order the program reads them, and one value of each.
struct SettingValues {
    int gracePeriod = 0;
    int mainsEnable = 0;
    int batteryEnable = 0;
    int mainsMode = 0;
    int batteryMode = 0;
    int mainsNice = 0;
    int batteryNice = 0;
    int dosBox = 0;
    int netActivity = 0;

    bool operator==(const SettingValues&) const = default;

    // From values in the order of kSettingNames.
    static SettingValues fromOrder(const std::array<int, 9>& values)
    {
        return {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8]};
    }

    // In the order of kSettingNames.
    std::array<int, 9> inOrder() const
    {
        return {gracePeriod, mainsEnable, batteryEnable, mainsMode,  batteryMode,
                mainsNice,   batteryNice, dosBox,        netActivity};
    }
    // As the profile store keeps them, in the order of kSettingNames.
    std::array<std::string, 9> texts() const;
    // The value of the setting stored under name.
    int valueOf(std::string_view name) const;
};

inline constexpr std::array<const char*, 9> kSettingNames{"Grace Period", "Mains Enable", "Battery Enable",
                                                          "Mains Mode",   "Battery Mode", "Mains Nice",
                                                          "Battery Nice", "DOS Box",      "Net Activity"};

// What an empty profile store gives.
inline constexpr SettingValues kDefaultSettings{10, 1, 1, 1, 1, 0, 0, 1, 1};
// Different from the defaults in every value, so that each value read back tells
// which of the two sets it came from.
inline constexpr SettingValues kChangedSettings{45, 0, 0, 0, 0, 1, 1, 0, 0};

inline std::array<std::string, 9> SettingValues::texts() const
{
    std::array<std::string, 9> texts;
    const std::array<int, 9> values = inOrder();
    for (std::size_t i = 0; i < values.size(); ++i)
        texts[i] = std::to_string(values[i]);
    return texts;
}

inline int SettingValues::valueOf(std::string_view name) const
{
    for (std::size_t i = 0; i < kSettingNames.size(); ++i) {
        if (name == kSettingNames[i])
            return inOrder()[i];
    }
    throw std::invalid_argument("no setting named " + std::string(name));
}
