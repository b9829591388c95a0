/*
 * Reads a whole file as raw bytes; a directory or a file that cannot be opened gives no value.
 */
#include "FileIo.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace rc {

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::error_code error;
    // Some platforms open a directory as a stream without complaint.
    if (std::filesystem::is_directory(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return content;
}

}  // namespace rc
