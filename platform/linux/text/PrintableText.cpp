#include "platform/linux/text/PrintableText.h"

#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Decoded {
    // Nothing that decodes: the bytes consumed stand for one replacement.
    bool valid = false;
    char32_t codePoint = 0;
    size_t length = 1;
};

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

// One character at the start of text. An ill-formed sequence gives way at its
// first byte that cannot belong to it, so that byte starts the next character
// and one replacement stands for the broken part only.
Decoded decode(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {true, lead, 1};

    size_t length = 0;
    // The second byte's range excludes overlong forms, surrogates and
    // anything above U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }

    for (size_t i = 1; i < length; ++i) {
        if (i >= text.size())
            return {false, 0, i};
        const auto byte = static_cast<unsigned char>(text[i]);
        if (i == 1 ? !isContinuation(byte, low, high) : !isContinuation(byte))
            return {false, 0, i};
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return {true, codePoint, length};
}

// The C escapes a reader knows; other controls by number.
void appendEscaped(std::string& out, char32_t control)
{
    switch (control) {
    case 0x07:
        out += "\\a";
        return;
    case 0x08:
        out += "\\b";
        return;
    case 0x0B:
        out += "\\v";
        return;
    case 0x0C:
        out += "\\f";
        return;
    case 0x0D:
        out += "\\r";
        return;
    case 0x1B:
        out += "\\e";
        return;
    default:
        break;
    }
    char number[8];
    if (control < 0x80)
        std::snprintf(number, sizeof number, "\\x%02x", static_cast<unsigned>(control));
    else
        std::snprintf(number, sizeof number, "\\u%04x", static_cast<unsigned>(control));
    out += number;
}

// C0 and C1 controls and DEL: a terminal acts on them instead of showing them.
bool isControl(char32_t codePoint)
{
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

std::string printableText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Decoded character = decode(text);
        if (!character.valid)
            out += kReplacement;
        else if (isControl(character.codePoint) && character.codePoint != '\n' && character.codePoint != '\t')
            appendEscaped(out, character.codePoint);
        else
            out += text.substr(0, character.length);
        text.remove_prefix(character.length);
    }
    return out;
}

}  // namespace platform
