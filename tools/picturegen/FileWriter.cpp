/*
 * Turns a false result from toolfiles::replaceFile into an exception that names the path, for the
 * caller to report.
 */
#include "FileWriter.h"

#include <stdexcept>

#include "ReplaceFile.h"

namespace picturegen {

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& content)
{
    if (!toolfiles::replaceFile(path, content))
        throw std::runtime_error("cannot write '" + path.string() + "'");
}

}  // namespace picturegen
