/*
 * Builds the script's model in one pass, by recursive descent over the token stream. parse() takes
 * statements until the input ends; a statement is an include, a language, a string table, or an ID
 * followed by a dialog or a binary resource. Numbers and styles go through the expression parser,
 * which advances the same stream, so control always continues at the token after the expression.
 * The maps of first lines live as long as the parser and catch duplicates across the whole script.
 * The symbol table must hold the default style names before parsing starts.
 */
#include "ScriptParser.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rc {

// How a control statement is written and what it means when its style is left out.
struct ControlKeyword {
    enum class Form {
        kText,     // KEYWORD "text", id, x, y, cx, cy[, style[, exstyle]]
        kEdit,     // EDITTEXT id, x, y, cx, cy[, style[, exstyle]]
        kIcon,     // ICON image, id, x, y[, cx, cy[, style[, exstyle]]]
        kGeneric,  // CONTROL text, id, "class", style, x, y, cx, cy[, exstyle]
    };

    std::string_view keyword;
    Form form;
    // Empty for CONTROL, whose statement names its class itself.
    std::string_view className;
    // Names rather than values, because the numbers come from the symbol table while parsing.
    std::vector<std::string_view> defaultStyles;
};

namespace {

using Form = ControlKeyword::Form;

// The default styles are those the Windows resource compiler gives each keyword.
const std::array<ControlKeyword, 13> kControlKeywords = {{
    {"PUSHBUTTON", Form::kText, "button", {"BS_PUSHBUTTON", "WS_TABSTOP"}},
    {"DEFPUSHBUTTON", Form::kText, "button", {"BS_DEFPUSHBUTTON", "WS_TABSTOP"}},
    {"CHECKBOX", Form::kText, "button", {"BS_CHECKBOX", "WS_TABSTOP"}},
    {"AUTOCHECKBOX", Form::kText, "button", {"BS_AUTOCHECKBOX", "WS_TABSTOP"}},
    {"RADIOBUTTON", Form::kText, "button", {"BS_RADIOBUTTON", "WS_TABSTOP"}},
    {"AUTORADIOBUTTON", Form::kText, "button", {"BS_AUTORADIOBUTTON"}},
    {"GROUPBOX", Form::kText, "button", {"BS_GROUPBOX"}},
    {"LTEXT", Form::kText, "static", {"SS_LEFT", "WS_GROUP"}},
    {"RTEXT", Form::kText, "static", {"SS_RIGHT", "WS_GROUP"}},
    {"CTEXT", Form::kText, "static", {"SS_CENTER", "WS_GROUP"}},
    {"EDITTEXT", Form::kEdit, "edit", {"ES_LEFT", "WS_BORDER", "WS_TABSTOP"}},
    {"ICON", Form::kIcon, "static", {"SS_ICON"}},
    {"CONTROL", Form::kGeneric, {}, {}},
}};

// The lambda takes unsigned char because tolower() is undefined for negative values.
std::string lowerCase(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string upperCase(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The system's own classes are matched without regard to case and stored in lower case;
// the common controls keep the spelling the platform registers them under.
std::string normalisedClassName(const std::string& written)
{
    const std::string lower = lowerCase(written);
    if (lower == "button" || lower == "edit" || lower == "static")
        return lower;
    return written;
}

}  // namespace

ScriptParser::ScriptParser(TokenStream& tokens, const SymbolTable& symbols)
    : m_tokens(tokens), m_symbols(symbols), m_expressions(tokens, symbols)
{
}

ResourceScript ScriptParser::parse()
{
    ResourceScript script;
    while (m_tokens.peek().kind != Token::Kind::kEnd)
        parseStatement(script);
    return script;
}

void ScriptParser::parseStatement(ResourceScript& script)
{
    const Token& token = m_tokens.peek();
    if (token.kind == Token::Kind::kDirective) {
        // The headers are given on the command line; the script's includes only name them.
        if (token.text != "include")
            m_tokens.fail("unsupported directive #" + token.text);
        // The lexer put the rest of the line into the directive token, so one step passes the
        // whole include.
        m_tokens.next();
        return;
    }
    if (m_tokens.atIdentifier("LANGUAGE")) {
        skipLanguage();
        return;
    }
    if (m_tokens.atIdentifier("STRINGTABLE")) {
        parseStringTable(script);
        return;
    }

    // Taken before the ID is parsed, since the expression may consume several tokens.
    const int line = m_tokens.peek().line;
    const int id = m_expressions.integer();
    if (m_tokens.atIdentifier("DIALOGEX") || m_tokens.atIdentifier("DIALOG")) {
        // try_emplace() leaves an existing entry alone, so on a duplicate the iterator gives the
        // line of the first definition. DIALOG and DIALOGEX share one set of IDs.
        const auto [first, inserted] = m_dialogLines.try_emplace(id, line);
        if (!inserted)
            m_tokens.fail("duplicate dialog " + std::to_string(id) + " (first defined at line "
                          + std::to_string(first->second) + ")");
        m_tokens.next();
        script.dialogs.push_back(parseDialog(id));
        return;
    }

    ResourceScript::Binary binary;
    binary.id = id;
    binary.line = line;
    // The type is put in upper case before the lookup, so "png" and "PNG" with the same ID count
    // as duplicates.
    binary.type = upperCase(m_tokens.expectIdentifier("a resource type"));
    // Type and ID form the key together, so two types may use the same number.
    const auto [first, inserted] = m_binaryLines.try_emplace(std::pair(binary.type, id), line);
    if (!inserted)
        m_tokens.fail("duplicate " + binary.type + " resource " + std::to_string(id) + " (first defined at line "
                      + std::to_string(first->second) + ")");
    binary.fileName = m_tokens.expectString("a file name");
    // The data is still empty here; BinaryLoader fills it later and uses the stored line for its
    // errors.
    script.binaries.push_back(std::move(binary));
}

// The language is checked for form and then dropped. An argument is exactly one name or number,
// not an expression, and the names need not be in the symbol table.
void ScriptParser::skipLanguage()
{
    m_tokens.next();
    const auto skipArgument = [this] {
        const Token::Kind kind = m_tokens.peek().kind;
        if (kind != Token::Kind::kIdentifier && kind != Token::Kind::kNumber)
            m_tokens.failExpected("a language identifier");
        m_tokens.next();
    };
    skipArgument();
    m_tokens.expectPunctuator(',');
    skipArgument();
}

void ScriptParser::parseStringTable(ResourceScript& script)
{
    m_tokens.next();
    expectBlockStart();
    while (!acceptBlockEnd()) {
        const int line = m_tokens.peek().line;
        const std::uint32_t id = m_expressions.number();
        // IDs must be unique across the string tables of the script, not just within one block.
        const auto [first, inserted] = m_stringLines.try_emplace(id, line);
        if (!inserted)
            m_tokens.fail("duplicate string " + std::to_string(id) + " (first defined at line "
                          + std::to_string(first->second) + ")");
        // The comma between ID and text is optional.
        m_tokens.acceptPunctuator(',');
        script.strings.push_back({id, m_tokens.expectString("the string's text")});
    }
}

// Reads the position and size, then the options, then the controls; the dialog's ID and keyword
// are already consumed.
ResourceScript::Dialog ScriptParser::parseDialog(int id)
{
    ResourceScript::Dialog dialog;
    dialog.id = id;
    dialog.x = m_expressions.integer();
    m_tokens.expectPunctuator(',');
    dialog.y = m_expressions.integer();
    m_tokens.expectPunctuator(',');
    dialog.cx = m_expressions.integer();
    m_tokens.expectPunctuator(',');
    dialog.cy = m_expressions.integer();

    // This stands when the dialog has no STYLE. It is computed in either case, so these names must
    // be defined even for a script that replaces the default.
    dialog.style = namedStyles({"WS_POPUP", "WS_BORDER", "WS_SYSMENU"});
    // '{' is a punctuator, so the loop ends at either spelling of the block start.
    while (m_tokens.peek().kind == Token::Kind::kIdentifier && !m_tokens.atIdentifier("BEGIN"))
        parseDialogOption(dialog);

    expectBlockStart();
    while (!acceptBlockEnd()) {
        const std::string keyword =
            m_tokens.peek().kind == Token::Kind::kIdentifier ? m_tokens.peek().text : std::string();
        // The table entry found decides how parseControl() reads the rest of the statement.
        const auto found = std::ranges::find(kControlKeywords, keyword, &ControlKeyword::keyword);
        if (found == kControlKeywords.end())
            m_tokens.failExpected("a control or END");
        m_tokens.next();
        dialog.controls.push_back(parseControl(*found));
    }
    return dialog;
}

// STYLE and FONT may come in either order. STYLE keeps only DS_SETFONT from the old style, so a
// FONT before it is not forgotten, and a FONT after it adds the flag again.
void ScriptParser::parseDialogOption(ResourceScript::Dialog& dialog)
{
    const std::string option = m_tokens.peek().text;
    if (option == "STYLE") {
        m_tokens.next();
        // An explicit style replaces the default one.
        dialog.style = m_expressions.style().appliedTo(dialog.style & namedStyles({"DS_SETFONT"}));
    } else if (option == "EXSTYLE") {
        m_tokens.next();
        dialog.exStyle = m_expressions.style().appliedTo(0);
    } else if (option == "CAPTION") {
        m_tokens.next();
        dialog.caption = m_tokens.expectString("the caption");
    } else if (option == "FONT") {
        m_tokens.next();
        dialog.fontPointSize = m_expressions.integer();
        m_tokens.expectPunctuator(',');
        dialog.fontFace = m_tokens.expectString("the font's face name");
        // The optional parts go by position: each expression stops at the next comma, so the
        // italic flag can be given only after a weight.
        if (m_tokens.acceptPunctuator(','))
            dialog.fontWeight = m_expressions.integer();
        if (m_tokens.acceptPunctuator(','))
            dialog.fontItalic = m_expressions.number() != 0;
        if (m_tokens.acceptPunctuator(','))
            m_expressions.number();  // the character set: the platform picks fonts by face
        // As in a compiled template, the style says that the template carries a font.
        dialog.style |= namedStyles({"DS_SETFONT"});
    } else {
        m_tokens.failExpected("STYLE, EXSTYLE, CAPTION, FONT or BEGIN");
    }
}

ResourceScript::Control ScriptParser::parseControl(const ControlKeyword& keyword)
{
    ResourceScript::Control control;
    control.className = std::string(keyword.className);
    // Unlike a dialog's STYLE, a control's style is added to these defaults, so a script has to
    // write NOT WS_VISIBLE to hide a control.
    const std::uint32_t defaults = namedStyles({"WS_CHILD", "WS_VISIBLE"}) | namedStyles(keyword.defaultStyles);

    switch (keyword.form) {
    case Form::kText:
        control.text = m_tokens.expectString("the control's text");
        m_tokens.expectPunctuator(',');
        control.id = m_expressions.integer();
        m_tokens.expectPunctuator(',');
        parseRectangle(control, false);
        parseOptionalStyles(control, defaults);
        break;
    case Form::kEdit:
        control.id = m_expressions.integer();
        m_tokens.expectPunctuator(',');
        parseRectangle(control, false);
        parseOptionalStyles(control, defaults);
        break;
    case Form::kIcon:
        parseTextOrImage(control);
        m_tokens.expectPunctuator(',');
        control.id = m_expressions.integer();
        m_tokens.expectPunctuator(',');
        parseRectangle(control, true);
        parseOptionalStyles(control, defaults);
        break;
    // Here the style is required and comes before the rectangle. The keyword adds no defaults,
    // which leaves only WS_CHILD and WS_VISIBLE to build on.
    case Form::kGeneric:
        parseTextOrImage(control);
        m_tokens.expectPunctuator(',');
        control.id = m_expressions.integer();
        m_tokens.expectPunctuator(',');
        control.className = normalisedClassName(m_tokens.expectString("the control's class"));
        m_tokens.expectPunctuator(',');
        control.style = m_expressions.style().appliedTo(defaults);
        m_tokens.expectPunctuator(',');
        parseRectangle(control, false);
        if (m_tokens.acceptPunctuator(','))
            control.exStyle = m_expressions.style().appliedTo(0);
        break;
    }
    return control;
}

// A quoted string goes to the text and anything else is evaluated as an image number; the field
// not given keeps its default.
void ScriptParser::parseTextOrImage(ResourceScript::Control& control)
{
    if (m_tokens.peek().kind == Token::Kind::kString)
        control.text = m_tokens.next().text;
    else
        control.imageId = m_expressions.integer();
}

void ScriptParser::parseRectangle(ResourceScript::Control& control, bool sizeOptional)
{
    control.x = m_expressions.integer();
    m_tokens.expectPunctuator(',');
    control.y = m_expressions.integer();
    // Without a comma the size stays 0 by 0. Once a comma follows, width and height are both
    // required, so an ICON cannot give a style without a size.
    if (sizeOptional && !m_tokens.atPunctuator(','))
        return;
    m_tokens.expectPunctuator(',');
    control.cx = m_expressions.integer();
    m_tokens.expectPunctuator(',');
    control.cy = m_expressions.integer();
}

// The extended style can follow only an explicit style, and it starts from 0 instead of defaults.
void ScriptParser::parseOptionalStyles(ResourceScript::Control& control, std::uint32_t defaults)
{
    control.style = defaults;
    if (!m_tokens.acceptPunctuator(','))
        return;
    // With defaults 7, "NOT 2 | 8" clears 2 and sets 8, giving (7 & ~2) | 8 = 13.
    control.style = m_expressions.style().appliedTo(defaults);
    if (m_tokens.acceptPunctuator(','))
        control.exStyle = m_expressions.style().appliedTo(0);
}

// The two spellings are not paired: a block opened with BEGIN may close with '}'.
void ScriptParser::expectBlockStart()
{
    if (m_tokens.atIdentifier("BEGIN") || m_tokens.atPunctuator('{'))
        m_tokens.next();
    else
        m_tokens.failExpected("BEGIN");
}

// Consumes the end token only when it is there, so callers can use it as a loop condition and an
// empty block is accepted.
bool ScriptParser::acceptBlockEnd()
{
    // Tested first, so that a block cut off by the end of the input is reported as a missing END.
    if (m_tokens.peek().kind == Token::Kind::kEnd)
        m_tokens.failExpected("END");
    if (!m_tokens.atIdentifier("END") && !m_tokens.atPunctuator('}'))
        return false;
    m_tokens.next();
    return true;
}

// Joins the values of the names, giving 0 for an empty list. A name missing from the table is an
// error at the current token, although the script itself may not mention it.
std::uint32_t ScriptParser::namedStyles(const std::vector<std::string_view>& names) const
{
    std::uint32_t style = 0;
    for (const std::string_view name : names) {
        const auto value = m_symbols.find(name);
        if (!value)
            m_tokens.fail("unknown name '" + std::string(name) + "' (is the styles header given?)");
        style |= *value;
    }
    return style;
}

}  // namespace rc
