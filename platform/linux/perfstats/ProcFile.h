#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// The text of a small file under /proc, read into buffer in one go. When the file
// is larger than the buffer, only its complete lines: a cut-off line could end
// inside a number. Nullopt when the file cannot be read.
std::optional<std::string_view> readProcFile(const std::filesystem::path& file, std::span<char> buffer);

// The same for a file named relative to an open directory, which spares the kernel
// looking up the directory's path again.
std::optional<std::string_view> readProcFileAt(int directoryFd, const char* name, std::span<char> buffer);

}  // namespace platform
