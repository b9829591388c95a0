#pragma once
#include <string>

#include "ResourceScript.h"

namespace rc {

// Emits the C++ tables of platform/resources/Resources.h for a compiled script.
class TableWriter {
public:
    explicit TableWriter(std::string scriptName);

    std::string write(const ResourceScript& script) const;

private:
    static void writeDialogs(std::string& out, const ResourceScript& script);
    static void writeStrings(std::string& out, const ResourceScript& script);
    static void writeBinaries(std::string& out, const ResourceScript& script);

    std::string m_scriptName;
};

}  // namespace rc
