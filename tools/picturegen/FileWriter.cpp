#include "FileWriter.h"

#include <fstream>
#include <stdexcept>

namespace picturegen {

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& content)
{
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
        if (!out.flush())
            throw std::runtime_error("cannot write '" + temporary.string() + "'");
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace picturegen
