#pragma once
#include <cstdint>

#include "StyleValue.h"
#include "SymbolTable.h"
#include "TokenStream.h"

namespace rc {

// Evaluates the expressions of scripts and headers: numbers, names, parentheses, unary
// minus, '|' and, in styles only, NOT.
class ExpressionParser {
public:
    ExpressionParser(TokenStream& tokens, const SymbolTable& symbols);

    StyleValue style() { return expression(true); }
    std::uint32_t number() { return expression(false).set; }
    int integer() { return static_cast<int>(number()); }

private:
    StyleValue expression(bool allowNot);
    StyleValue term(bool allowNot);
    StyleValue primary(bool allowNot);

    TokenStream& m_tokens;
    const SymbolTable& m_symbols;
};

}  // namespace rc
