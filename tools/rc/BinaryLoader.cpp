/*
 * Fills each binary resource's data from its file and stops at the first one it cannot read,
 * reporting the script line of the statement that names it.
 */
#include "BinaryLoader.h"

#include "CompileError.h"
#include "FileIo.h"

namespace rc {

BinaryLoader::BinaryLoader(std::filesystem::path directory, std::string scriptFileName)
    : m_directory(std::move(directory)), m_scriptFileName(std::move(scriptFileName))
{
}

std::vector<std::filesystem::path> BinaryLoader::load(ResourceScript& script) const
{
    std::vector<std::filesystem::path> files;
    for (ResourceScript::Binary& binary : script.binaries) {
        // An absolute file name replaces the directory here, as the path operator defines.
        const std::filesystem::path path = m_directory / binary.fileName;
        const auto content = readFile(path);
        if (!content)
            throw CompileError(m_scriptFileName, binary.line, "cannot read binary file '" + path.string() + "'");
        binary.data.assign(content->begin(), content->end());
        files.push_back(path);
    }
    return files;
}

}  // namespace rc
