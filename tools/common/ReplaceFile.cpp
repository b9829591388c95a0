/*
 * Writes the content to a sibling file ending in ".tmp", then renames that over the target; the
 * vector overload forwards its bytes as characters.
 */
#include "ReplaceFile.h"

#include <fstream>
#include <system_error>

namespace toolfiles {

bool replaceFile(const std::filesystem::path& path, std::string_view content)
{
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Flushing brings out buffered write errors here, before the rename can replace the old
        // file.
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

bool replaceFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& content)
{
    return replaceFile(path, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

}  // namespace toolfiles
