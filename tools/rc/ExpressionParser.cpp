/*
 * Evaluates while it parses, by recursive descent, so no tree is built: each level returns the
 * bits its part sets and clears.
 */
#include "ExpressionParser.h"

namespace rc {

ExpressionParser::ExpressionParser(TokenStream& tokens, const SymbolTable& symbols)
    : m_tokens(tokens), m_symbols(symbols)
{
}

StyleValue ExpressionParser::expression(bool allowNot)
{
    StyleValue value = term(allowNot);
    // Folding left to right lets a later term win: "1 | NOT 1" sets 0 and clears 1, while "NOT 1 |
    // 1" sets 1 and clears 0.
    while (m_tokens.acceptPunctuator('|'))
        value = value.followedBy(term(allowNot));
    return value;
}

StyleValue ExpressionParser::term(bool allowNot)
{
    if (!m_tokens.atIdentifier("NOT"))
        return primary(allowNot);
    if (!allowNot)
        m_tokens.fail("NOT is only allowed in a style");
    m_tokens.next();
    // NOT takes one plain operand; a NOT nested inside it would mean nothing.
    return {0, primary(false).set};
}

StyleValue ExpressionParser::primary(bool allowNot)
{
    const Token& token = m_tokens.peek();
    if (token.kind == Token::Kind::kNumber)
        return {m_tokens.next().number, 0};
    if (token.kind == Token::Kind::kIdentifier && token.text != "NOT") {
        const auto value = m_symbols.find(token.text);
        if (!value)
            m_tokens.fail("unknown name '" + token.text + "'");
        m_tokens.next();
        return {*value, 0};
    }
    if (m_tokens.acceptPunctuator('(')) {
        const StyleValue inner = expression(allowNot);
        m_tokens.expectPunctuator(')');
        return inner;
    }
    // Unsigned subtraction wraps, so -1 becomes 0xFFFFFFFF, which integer() turns back into -1.
    // Minus binds tighter than '|'.
    if (m_tokens.acceptPunctuator('-'))
        return {0u - primary(false).set, 0};
    m_tokens.failExpected("a number or a name");
}

}  // namespace rc
