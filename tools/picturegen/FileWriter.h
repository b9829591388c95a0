#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace picturegen {

// Writes the file whole, through a temporary beside it, so that the build never
// sees half a picture.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& content);

}  // namespace picturegen
