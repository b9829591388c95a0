#pragma once
#include <string>
#include <string_view>

#include "SymbolTable.h"

namespace rc {

// Reads a header of "#define NAME value" lines into the symbol table. "#pragma" lines and
// comments are skipped; anything else is an error, so a header cannot drift into code the
// resource compiler would silently misread.
class HeaderReader {
public:
    explicit HeaderReader(SymbolTable& symbols);

    void read(std::string_view text, const std::string& fileName);

private:
    void readDefine(const std::string& text, const std::string& fileName, int line);

    SymbolTable& m_symbols;
};

}  // namespace rc
