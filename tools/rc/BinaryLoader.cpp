#include "BinaryLoader.h"

#include "CompileError.h"
#include "FileIo.h"

namespace rc {

BinaryLoader::BinaryLoader(std::filesystem::path directory, std::string scriptFileName)
    : directory_(std::move(directory)), scriptFileName_(std::move(scriptFileName))
{
}

std::vector<std::filesystem::path> BinaryLoader::load(ResourceScript& script) const
{
    std::vector<std::filesystem::path> files;
    for (ResourceScript::Binary& binary : script.binaries) {
        const std::filesystem::path path = directory_ / binary.fileName;
        const auto content = readFile(path);
        if (!content)
            throw CompileError(scriptFileName_, binary.line,
                               "cannot read binary file '" + path.string() + "'");
        binary.data.assign(content->begin(), content->end());
        files.push_back(path);
    }
    return files;
}

}  // namespace rc
