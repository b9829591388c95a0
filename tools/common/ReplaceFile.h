#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace toolfiles {

// Writes the file whole, through a temporary file beside it and a rename, so that a
// failed run never leaves half an output that the build would take as up to date.
// False when it cannot be written.
bool replaceFile(const std::filesystem::path& path, std::string_view content);
bool replaceFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& content);

}  // namespace toolfiles
