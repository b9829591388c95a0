#pragma once
#include <array>
#include <string>

#include "tests/support/SettingValues.h"

// The nine settings and two sets of values for them that differ in every value,
// so that each value read back tells which save it came from.
namespace settings_value_sets {

inline constexpr const char* kSection = "Settings";
inline constexpr const char* kCompany = "Ostrelle";
inline constexpr const char* kApplication = "Torpora";

inline constexpr const auto& kNames = kSettingNames;

inline const std::array<std::array<std::string, 9>, 2> kValues{kDefaultSettings.texts(), kChangedSettings.texts()};

}  // namespace settings_value_sets
