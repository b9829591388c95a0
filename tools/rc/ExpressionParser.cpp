#include "ExpressionParser.h"

namespace rc {

ExpressionParser::ExpressionParser(TokenStream& tokens, const SymbolTable& symbols)
    : tokens_(tokens), symbols_(symbols)
{
}

StyleValue ExpressionParser::expression(bool allowNot)
{
    StyleValue value = term(allowNot);
    while (tokens_.acceptPunctuator('|'))
        value = value.followedBy(term(allowNot));
    return value;
}

StyleValue ExpressionParser::term(bool allowNot)
{
    if (!tokens_.atIdentifier("NOT"))
        return primary(allowNot);
    if (!allowNot)
        tokens_.fail("NOT is only allowed in a style");
    tokens_.next();
    // NOT takes one plain operand; a NOT nested inside it would mean nothing.
    return {0, primary(false).set};
}

StyleValue ExpressionParser::primary(bool allowNot)
{
    const Token& token = tokens_.peek();
    if (token.kind == Token::Kind::Number)
        return {tokens_.next().number, 0};
    if (token.kind == Token::Kind::Identifier && token.text != "NOT") {
        const auto value = symbols_.find(token.text);
        if (!value)
            tokens_.fail("unknown name '" + token.text + "'");
        tokens_.next();
        return {*value, 0};
    }
    if (tokens_.acceptPunctuator('(')) {
        const StyleValue inner = expression(allowNot);
        tokens_.expectPunctuator(')');
        return inner;
    }
    if (tokens_.acceptPunctuator('-'))
        return {0u - primary(false).set, 0};
    tokens_.failExpected("a number or a name");
}

}  // namespace rc
