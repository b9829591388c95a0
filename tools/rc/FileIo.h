#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rc {

std::optional<std::string> readFile(const std::filesystem::path& path);

// Writes through a temporary file and a rename, so a failed run never leaves a half-written
// output that the build would take as up to date.
bool replaceFile(const std::filesystem::path& path, std::string_view content);

}  // namespace rc
