/*
 * Feeds a header's #define lines to the symbol table in order, so a value may use names that are
 * already there. The text after #define gets its own lexer and token stream, numbered from the
 * directive's line, so errors inside it still point into the header.
 */
#include "HeaderReader.h"

#include "CompileError.h"
#include "ExpressionParser.h"
#include "Lexer.h"
#include "TokenStream.h"

namespace rc {

HeaderReader::HeaderReader(SymbolTable& symbols) : m_symbols(symbols) {}

void HeaderReader::read(std::string_view text, const std::string& fileName)
{
    Lexer lexer(text, fileName);
    for (Token token = lexer.scan(); token.kind != Token::Kind::kEnd; token = lexer.scan()) {
        if (token.kind != Token::Kind::kDirective)
            throw CompileError(fileName, token.line, "expected a #define line");
        if (token.text == "define")
            readDefine(token.directiveText, fileName, token.line);
        else if (token.text != "pragma")
            throw CompileError(fileName, token.line, "unsupported directive #" + token.text);
    }
}

void HeaderReader::readDefine(const std::string& text, const std::string& fileName, int line)
{
    TokenStream tokens(Lexer(text, fileName, line));
    const std::string name = tokens.expectIdentifier("a name after #define");
    // A name alone, as an include guard defines it, is refused.
    if (tokens.peek().kind == Token::Kind::kEnd)
        tokens.fail("'" + name + "' has no value");
    const std::uint32_t value = ExpressionParser(tokens, m_symbols).number();
    tokens.expectEnd();
    // Repeating a definition with an equal value is accepted.
    if (!m_symbols.define(name, value))
        tokens.fail("'" + name + "' redefined with a different value");
}

}  // namespace rc
