#pragma once
#include <array>
#include <string>

// The nine settings and two sets of values for them that differ in every value,
// so that each value read back tells which save it came from.
namespace settings_value_sets {

inline constexpr const char* kSection = "Settings";
inline constexpr const char* kCompany = "Ostrelle";
inline constexpr const char* kApplication = "Torpora";

inline constexpr std::array<const char*, 9> kNames{"Grace Period", "Mains Enable", "Battery Enable",
                                                   "Mains Mode",   "Battery Mode", "Mains Nice",
                                                   "Battery Nice", "DOS Box",      "Net Activity"};

inline const std::array<std::array<std::string, 9>, 2> kValues{{
    {"10", "1", "1", "1", "1", "0", "0", "1", "1"},
    {"45", "0", "0", "0", "0", "1", "1", "0", "0"},
}};

}  // namespace settings_value_sets
