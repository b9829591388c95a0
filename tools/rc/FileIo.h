/*
 * Declares the reader that returns a file's bytes, or no value.
 */
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace rc {

std::optional<std::string> readFile(const std::filesystem::path& path);

}  // namespace rc
