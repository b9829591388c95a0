#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ExpressionParser.h"
#include "ResourceScript.h"
#include "SymbolTable.h"
#include "TokenStream.h"

namespace rc {

struct ControlKeyword;

// Parses the statements of a resource script into its model. Style names come from the
// symbol table, including those of the default styles each control keyword implies.
class ScriptParser {
public:
    ScriptParser(TokenStream& tokens, const SymbolTable& symbols);

    ResourceScript parse();

private:
    void parseStatement(ResourceScript& script);
    void skipLanguage();
    void parseStringTable(ResourceScript& script);
    ResourceScript::Dialog parseDialog(int id);
    void parseDialogOption(ResourceScript::Dialog& dialog);
    ResourceScript::Control parseControl(const ControlKeyword& keyword);
    void parseTextOrImage(ResourceScript::Control& control);
    void parseRectangle(ResourceScript::Control& control, bool sizeOptional);
    void parseOptionalStyles(ResourceScript::Control& control, std::uint32_t defaults);
    void expectBlockStart();
    bool acceptBlockEnd();
    std::uint32_t namedStyles(const std::vector<std::string_view>& names) const;

    TokenStream& m_tokens;
    const SymbolTable& m_symbols;
    ExpressionParser m_expressions;
    std::map<int, int> m_dialogLines;
    std::map<std::uint32_t, int> m_stringLines;
    std::map<std::pair<std::string, int>, int> m_binaryLines;
};

}  // namespace rc
