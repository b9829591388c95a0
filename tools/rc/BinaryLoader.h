#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "ResourceScript.h"

namespace rc {

// Reads the files of the script's binary resources; their names are relative to one
// directory, where the generator of the project puts them.
class BinaryLoader {
public:
    BinaryLoader(std::filesystem::path directory, std::string scriptFileName);

    // Returns the files read, for the build's dependency list.
    std::vector<std::filesystem::path> load(ResourceScript& script) const;

private:
    std::filesystem::path m_directory;
    std::string m_scriptFileName;
};

}  // namespace rc
