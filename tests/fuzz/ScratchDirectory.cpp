/*
 * Makes a uniquely named directory under the system's temporary folder, fills it with files on
 * request and deletes the whole tree when the object ends.
 */
#include "ScratchDirectory.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

ScratchDirectory::ScratchDirectory()
{
    // mkdtemp replaces the six X in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "torpora-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch directory");
    m_path = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    // With an error code the removal reports failure instead of throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void ScratchDirectory::clear()
{
    // Only the contents go, so path() stays usable.
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        std::filesystem::remove_all(entry.path());
}

void ScratchDirectory::write(const std::filesystem::path& relative, std::string_view content)
{
    const std::filesystem::path file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    // An existing file is replaced, not appended to.
    std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}
