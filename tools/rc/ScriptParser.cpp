#include "ScriptParser.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace rc {

// How a control statement is written and what it means when its style is left out.
struct ControlKeyword {
    enum class Form {
        Text,     // KEYWORD "text", id, x, y, cx, cy[, style[, exstyle]]
        Edit,     // EDITTEXT id, x, y, cx, cy[, style[, exstyle]]
        Icon,     // ICON image, id, x, y[, cx, cy[, style[, exstyle]]]
        Generic,  // CONTROL text, id, "class", style, x, y, cx, cy[, exstyle]
    };

    std::string_view keyword;
    Form form;
    std::string_view className;
    std::vector<std::string_view> defaultStyles;
};

namespace {

using Form = ControlKeyword::Form;

// The default styles are those the Windows resource compiler gives each keyword.
const std::array<ControlKeyword, 13> controlKeywords = {{
    {"PUSHBUTTON", Form::Text, "button", {"BS_PUSHBUTTON", "WS_TABSTOP"}},
    {"DEFPUSHBUTTON", Form::Text, "button", {"BS_DEFPUSHBUTTON", "WS_TABSTOP"}},
    {"CHECKBOX", Form::Text, "button", {"BS_CHECKBOX", "WS_TABSTOP"}},
    {"AUTOCHECKBOX", Form::Text, "button", {"BS_AUTOCHECKBOX", "WS_TABSTOP"}},
    {"RADIOBUTTON", Form::Text, "button", {"BS_RADIOBUTTON", "WS_TABSTOP"}},
    {"AUTORADIOBUTTON", Form::Text, "button", {"BS_AUTORADIOBUTTON"}},
    {"GROUPBOX", Form::Text, "button", {"BS_GROUPBOX"}},
    {"LTEXT", Form::Text, "static", {"SS_LEFT", "WS_GROUP"}},
    {"RTEXT", Form::Text, "static", {"SS_RIGHT", "WS_GROUP"}},
    {"CTEXT", Form::Text, "static", {"SS_CENTER", "WS_GROUP"}},
    {"EDITTEXT", Form::Edit, "edit", {"ES_LEFT", "WS_BORDER", "WS_TABSTOP"}},
    {"ICON", Form::Icon, "static", {"SS_ICON"}},
    {"CONTROL", Form::Generic, {}, {}},
}};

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
    : tokens_(tokens), symbols_(symbols), expressions_(tokens, symbols)
{
}

ResourceScript ScriptParser::parse()
{
    ResourceScript script;
    while (tokens_.peek().kind != Token::Kind::End)
        parseStatement(script);
    return script;
}

void ScriptParser::parseStatement(ResourceScript& script)
{
    const Token& token = tokens_.peek();
    if (token.kind == Token::Kind::Directive) {
        // The headers are given on the command line; the script's includes only name them.
        if (token.text != "include")
            tokens_.fail("unsupported directive #" + token.text);
        tokens_.next();
        return;
    }
    if (tokens_.atIdentifier("LANGUAGE")) {
        skipLanguage();
        return;
    }
    if (tokens_.atIdentifier("STRINGTABLE")) {
        parseStringTable(script);
        return;
    }

    const int line = tokens_.peek().line;
    const int id = expressions_.integer();
    if (tokens_.atIdentifier("DIALOGEX") || tokens_.atIdentifier("DIALOG")) {
        const auto [first, inserted] = dialogLines_.try_emplace(id, line);
        if (!inserted)
            tokens_.fail("duplicate dialog " + std::to_string(id) + " (first defined at line "
                         + std::to_string(first->second) + ")");
        tokens_.next();
        script.dialogs.push_back(parseDialog(id));
        return;
    }

    ResourceScript::Binary binary;
    binary.id = id;
    binary.line = line;
    binary.type = upperCase(tokens_.expectIdentifier("a resource type"));
    const auto [first, inserted] = binaryLines_.try_emplace(std::pair(binary.type, id), line);
    if (!inserted)
        tokens_.fail("duplicate " + binary.type + " resource " + std::to_string(id)
                     + " (first defined at line " + std::to_string(first->second) + ")");
    binary.fileName = tokens_.expectString("a file name");
    script.binaries.push_back(std::move(binary));
}

void ScriptParser::skipLanguage()
{
    tokens_.next();
    const auto skipArgument = [this] {
        const Token::Kind kind = tokens_.peek().kind;
        if (kind != Token::Kind::Identifier && kind != Token::Kind::Number)
            tokens_.failExpected("a language identifier");
        tokens_.next();
    };
    skipArgument();
    tokens_.expectPunctuator(',');
    skipArgument();
}

void ScriptParser::parseStringTable(ResourceScript& script)
{
    tokens_.next();
    expectBlockStart();
    while (!acceptBlockEnd()) {
        const int line = tokens_.peek().line;
        const std::uint32_t id = expressions_.number();
        const auto [first, inserted] = stringLines_.try_emplace(id, line);
        if (!inserted)
            tokens_.fail("duplicate string " + std::to_string(id) + " (first defined at line "
                         + std::to_string(first->second) + ")");
        tokens_.acceptPunctuator(',');
        script.strings.push_back({id, tokens_.expectString("the string's text")});
    }
}

ResourceScript::Dialog ScriptParser::parseDialog(int id)
{
    ResourceScript::Dialog dialog;
    dialog.id = id;
    dialog.x = expressions_.integer();
    tokens_.expectPunctuator(',');
    dialog.y = expressions_.integer();
    tokens_.expectPunctuator(',');
    dialog.cx = expressions_.integer();
    tokens_.expectPunctuator(',');
    dialog.cy = expressions_.integer();

    dialog.style = namedStyles({"WS_POPUP", "WS_BORDER", "WS_SYSMENU"});
    while (tokens_.peek().kind == Token::Kind::Identifier && !tokens_.atIdentifier("BEGIN"))
        parseDialogOption(dialog);

    expectBlockStart();
    while (!acceptBlockEnd()) {
        const std::string keyword = tokens_.peek().kind == Token::Kind::Identifier
            ? tokens_.peek().text : std::string();
        const auto found = std::ranges::find(controlKeywords, keyword, &ControlKeyword::keyword);
        if (found == controlKeywords.end())
            tokens_.failExpected("a control or END");
        tokens_.next();
        dialog.controls.push_back(parseControl(*found));
    }
    return dialog;
}

void ScriptParser::parseDialogOption(ResourceScript::Dialog& dialog)
{
    const std::string option = tokens_.peek().text;
    if (option == "STYLE") {
        tokens_.next();
        // An explicit style replaces the default one.
        dialog.style = expressions_.style().appliedTo(dialog.style & namedStyles({"DS_SETFONT"}));
    } else if (option == "EXSTYLE") {
        tokens_.next();
        dialog.exStyle = expressions_.style().appliedTo(0);
    } else if (option == "CAPTION") {
        tokens_.next();
        dialog.caption = tokens_.expectString("the caption");
    } else if (option == "FONT") {
        tokens_.next();
        dialog.fontPointSize = expressions_.integer();
        tokens_.expectPunctuator(',');
        dialog.fontFace = tokens_.expectString("the font's face name");
        if (tokens_.acceptPunctuator(','))
            dialog.fontWeight = expressions_.integer();
        if (tokens_.acceptPunctuator(','))
            dialog.fontItalic = expressions_.number() != 0;
        if (tokens_.acceptPunctuator(','))
            expressions_.number();  // the character set: the platform picks fonts by face
        // As in a compiled template, the style says that the template carries a font.
        dialog.style |= namedStyles({"DS_SETFONT"});
    } else {
        tokens_.failExpected("STYLE, EXSTYLE, CAPTION, FONT or BEGIN");
    }
}

ResourceScript::Control ScriptParser::parseControl(const ControlKeyword& keyword)
{
    ResourceScript::Control control;
    control.className = std::string(keyword.className);
    const std::uint32_t defaults =
        namedStyles({"WS_CHILD", "WS_VISIBLE"}) | namedStyles(keyword.defaultStyles);

    switch (keyword.form) {
    case Form::Text:
        control.text = tokens_.expectString("the control's text");
        tokens_.expectPunctuator(',');
        control.id = expressions_.integer();
        tokens_.expectPunctuator(',');
        parseRectangle(control, false);
        parseOptionalStyles(control, defaults);
        break;
    case Form::Edit:
        control.id = expressions_.integer();
        tokens_.expectPunctuator(',');
        parseRectangle(control, false);
        parseOptionalStyles(control, defaults);
        break;
    case Form::Icon:
        parseTextOrImage(control);
        tokens_.expectPunctuator(',');
        control.id = expressions_.integer();
        tokens_.expectPunctuator(',');
        parseRectangle(control, true);
        parseOptionalStyles(control, defaults);
        break;
    case Form::Generic:
        parseTextOrImage(control);
        tokens_.expectPunctuator(',');
        control.id = expressions_.integer();
        tokens_.expectPunctuator(',');
        control.className = normalisedClassName(tokens_.expectString("the control's class"));
        tokens_.expectPunctuator(',');
        control.style = expressions_.style().appliedTo(defaults);
        tokens_.expectPunctuator(',');
        parseRectangle(control, false);
        if (tokens_.acceptPunctuator(','))
            control.exStyle = expressions_.style().appliedTo(0);
        break;
    }
    return control;
}

void ScriptParser::parseTextOrImage(ResourceScript::Control& control)
{
    if (tokens_.peek().kind == Token::Kind::String)
        control.text = tokens_.next().text;
    else
        control.imageId = expressions_.integer();
}

void ScriptParser::parseRectangle(ResourceScript::Control& control, bool sizeOptional)
{
    control.x = expressions_.integer();
    tokens_.expectPunctuator(',');
    control.y = expressions_.integer();
    if (sizeOptional && !tokens_.atPunctuator(','))
        return;
    tokens_.expectPunctuator(',');
    control.cx = expressions_.integer();
    tokens_.expectPunctuator(',');
    control.cy = expressions_.integer();
}

void ScriptParser::parseOptionalStyles(ResourceScript::Control& control, std::uint32_t defaults)
{
    control.style = defaults;
    if (!tokens_.acceptPunctuator(','))
        return;
    control.style = expressions_.style().appliedTo(defaults);
    if (tokens_.acceptPunctuator(','))
        control.exStyle = expressions_.style().appliedTo(0);
}

void ScriptParser::expectBlockStart()
{
    if (tokens_.atIdentifier("BEGIN") || tokens_.atPunctuator('{'))
        tokens_.next();
    else
        tokens_.failExpected("BEGIN");
}

bool ScriptParser::acceptBlockEnd()
{
    if (tokens_.peek().kind == Token::Kind::End)
        tokens_.failExpected("END");
    if (!tokens_.atIdentifier("END") && !tokens_.atPunctuator('}'))
        return false;
    tokens_.next();
    return true;
}

std::uint32_t ScriptParser::namedStyles(const std::vector<std::string_view>& names) const
{
    std::uint32_t style = 0;
    for (const std::string_view name : names) {
        const auto value = symbols_.find(name);
        if (!value)
            tokens_.fail("unknown name '" + std::string(name) + "' (is the styles header given?)");
        style |= *value;
    }
    return style;
}

}  // namespace rc
