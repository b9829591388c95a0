/*
 * Walks the RTF once, character by character, and builds the document as it goes. Braces save and
 * restore the character state, control words and symbols change it or add characters, and all
 * characters pass through text(), which uses the current destination to add them to the title, to
 * the runs or to nothing. The runs gather until the end of a paragraph makes a block of them or
 * the end of a cell moves them into the row. The font table must come before the text that uses
 * it, because text() looks up the fixed-pitch fonts at once.
 */
#include "RtfReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <stdexcept>

namespace helpgen {
namespace {

// Font sizes, in half points, from which a paragraph reads as the title or a heading.
constexpr int kTitleSize = 36;
// Two half points make a point, so 28 is 14 pt and the title's 36 is 18 pt.
constexpr int kHeadingSize = 28;

// Encodes one code point in one to four bytes; U+2014, for instance, becomes E2 80 94.
std::string utf8(char32_t codePoint)
{
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// A byte of the Windows-1252 code page the document declares (\ansicpg1252).
char32_t fromCodePage1252(unsigned char byte)
{
    // Only 0x80 to 0x9F differ from Unicode's first 256 code points, so the table covers just
    // those: 0x93 is entry 19, U+201C. Bytes without a character give U+FFFD.
    static constexpr char32_t kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    };
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

// The characters RTF names by a control word of their own.
const std::map<std::string, char32_t, std::less<>> kNamedCharacters{
    {"emdash", 0x2014}, {"endash", 0x2013},    {"lquote", 0x2018},
    {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
};

}  // namespace

HelpDocument RtfReader::read(std::string_view rtf)
{
    return RtfReader(rtf).run();
}

HelpDocument RtfReader::run()
{
    while (m_position < m_rtf.size()) {
        const char c = m_rtf[m_position++];
        if (c == '{') {
            // The group starts with a copy of the outer state, and its closing brace brings the
            // outer state back. Indent, table and bullet flags are not part of State, so they
            // outlive the group they were set in.
            m_groups.push_back(m_state);
        } else if (c == '}') {
            if (m_groups.empty())
                throw std::runtime_error("a group closes that was never opened");
            m_state = m_groups.back();
            m_groups.pop_back();
        } else if (c == '\\') {
            if (m_position >= m_rtf.size())
                throw std::runtime_error("the document ends in a backslash");
            // A backslash before a non-letter is a symbol of exactly one character, with no number
            // and no delimiting space after it.
            if (!std::isalpha(static_cast<unsigned char>(m_rtf[m_position]))) {
                controlSymbol(m_rtf[m_position++]);
                continue;
            }
            std::string word;
            while (m_position < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_position])))
                word += m_rtf[m_position++];
            bool negative = false;
            if (m_position < m_rtf.size() && m_rtf[m_position] == '-') {
                negative = true;
                ++m_position;
            }
            bool hasParameter = false;
            int parameter = 0;
            while (m_position < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_position]))) {
                hasParameter = true;
                parameter = parameter * 10 + (m_rtf[m_position++] - '0');
            }
            if (m_position < m_rtf.size() && m_rtf[m_position] == ' ')
                ++m_position;  // the delimiter belongs to the word
            controlWord(word, hasParameter, negative ? -parameter : parameter);
        } else if (c != '\n' && c != '\r') {
            text(std::string(1, c));
        }
    }
    if (!m_groups.empty())
        throw std::runtime_error("a group is never closed");
    // Keeps a last paragraph that has no \par after it.
    endParagraph();
    return m_document;
}

void RtfReader::controlSymbol(char symbol)
{
    switch (symbol) {
    case '{':
    case '}':
    case '\\':
        text(std::string(1, symbol));
        break;
    case '~':
        text(utf8(0xA0));
        break;
    case '_':
        text(utf8(0x2011));
        break;
    case '*':
        // Marks a destination that readers may ignore. The skipping ends when the closing brace
        // restores the saved state.
        m_state.destination = Destination::kSkipped;
        break;
    case '\'': {
        unsigned byte = 0;
        const char* begin = m_rtf.data() + m_position;
        // Near the end of the document the range shrinks to what is left, so parsing cannot run
        // past it; fewer than two digits then fails the check below.
        const char* end = begin + std::min<size_t>(2, m_rtf.size() - m_position);
        const auto [parsed, error] = std::from_chars(begin, end, byte, 16);
        if (error != std::errc() || parsed != begin + 2)
            throw std::runtime_error("\\' is not followed by two hexadecimal digits");
        m_position += 2;
        text(utf8(fromCodePage1252(static_cast<unsigned char>(byte))));
        break;
    }
    // A backslash at a line end means \par. With CR LF the CR ends the paragraph and run() drops
    // the LF.
    case '\n':
    case '\r':
        endParagraph();
        break;
    default:  // \- (an optional hyphen) and the like show nothing
        break;
    }
}

void RtfReader::controlWord(const std::string& word, bool hasParameter, int parameter)
{
    // \b and \b1 turn bold on, \b0 turns it off.
    const bool on = !hasParameter || parameter != 0;
    // The order of the tests matters: destination words come first so that they work inside any
    // group, then the font table's own words, and only body text gets as far as the formatting
    // words.
    if (word == "fonttbl")
        m_state.destination = Destination::kFontTable;
    else if (word == "info")
        m_state.destination = Destination::kInfo;
    else if (word == "title" && m_state.destination == Destination::kInfo)
        m_state.destination = Destination::kTitle;
    else if (word == "colortbl" || word == "stylesheet" || word == "pict" || word == "header" || word == "footer")
        m_state.destination = Destination::kSkipped;
    else if (m_state.destination == Destination::kFontTable) {
        // In the font table \f gives the number of the entry and a following \fmodern marks that
        // number as fixed-pitch; in the body \f selects a font.
        if (word == "f")
            m_fontTableEntry = parameter;
        else if (word == "fmodern")
            m_fixedPitchFonts.insert(m_fontTableEntry);
    } else if (m_state.destination != Destination::kBody) {
        return;
    } else if (word == "par") {
        endParagraph();
    } else if (word == "pard") {
        // Resets paragraph properties only; bold, italic and font stay until \plain or a closing
        // brace.
        m_indented = false;
        m_inTable = false;
    } else if (word == "plain") {
        m_state.bold = m_state.italic = false;
        m_state.font = 0;
        m_state.fontSize = 24;
    } else if (word == "b") {
        m_state.bold = on;
    } else if (word == "i") {
        m_state.italic = on;
    } else if (word == "f") {
        m_state.font = parameter;
    } else if (word == "fs") {
        m_state.fontSize = parameter;
    } else if (word == "li") {
        m_indented = parameter > 0;
    } else if (word == "intbl") {
        m_inTable = true;
    } else if (word == "cell") {
        endCell();
    } else if (word == "row") {
        endRow();
    } else if (word == "tab") {
        // The tab right after a bullet only separates the marker from its text, so it is dropped.
        // Once text has arrived, tabs count again.
        if (m_skipTabAfterBullet)
            m_skipTabAfterBullet = false;
        else
            text("\t");
    } else if (word == "bullet") {
        // The bullet adds no character; it makes endParagraph() produce a list item.
        m_bullet = true;
        m_skipTabAfterBullet = true;
    } else if (word == "line") {
        text("\n");
    } else if (word == "uc") {
        m_unicodeFallback = parameter;
    } else if (word == "u") {
        // Negative values stand for code points above 32767 in RTF's signed 16 bits.
        text(utf8(static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter)));
        m_skipFallback = m_unicodeFallback;
    } else if (const auto named = kNamedCharacters.find(word); named != kNamedCharacters.end()) {
        text(utf8(named->second));
    }
}

void RtfReader::text(const std::string& characters)
{
    // Counts calls, which works because each caller passes one character at a time.
    if (m_skipFallback > 0) {
        --m_skipFallback;
        return;
    }
    if (m_state.destination == Destination::kTitle) {
        m_document.title += characters;
        return;
    }
    if (m_state.destination != Destination::kBody)
        return;
    m_skipTabAfterBullet = false;
    const bool code = m_fixedPitchFonts.count(m_state.font) > 0;
    // A new run starts only where the style changes, so neighbouring characters of one style share
    // a run.
    if (m_runs.empty() || m_runs.back().bold != m_state.bold || m_runs.back().italic != m_state.italic
        || m_runs.back().code != code)
        m_runs.push_back(Run{{}, m_state.bold, m_state.italic, code});
    m_runs.back().text += characters;
}

void RtfReader::endParagraph()
{
    const bool bullet = m_bullet;
    m_bullet = false;
    m_skipTabAfterBullet = false;
    // Inside a table the runs are left for endCell() to collect. An empty paragraph makes no
    // block, but its bullet flag is already cleared.
    if (m_inTable || m_runs.empty())
        return;
    Block block;
    // A bullet outweighs the size. The size is the one in force at the paragraph's end, so a size
    // set in a group that closed before \par has no effect here.
    if (bullet)
        block.kind = Block::Kind::kListItem;
    else if (m_state.fontSize >= kTitleSize)
        block.kind = Block::Kind::kTitle;
    else if (m_state.fontSize >= kHeadingSize)
        block.kind = Block::Kind::kHeading;
    block.indented = m_indented;
    block.runs = std::move(m_runs);
    m_runs.clear();
    m_document.blocks.push_back(std::move(block));
}

// An empty cell is added too, which keeps the later cells in their columns.
void RtfReader::endCell()
{
    m_cells.push_back(std::move(m_runs));
    m_runs.clear();
}

void RtfReader::endRow()
{
    Block row;
    row.kind = Block::Kind::kTableRow;
    row.cells = std::move(m_cells);
    m_cells.clear();
    // Drops text that came after the last \cell and so belongs to no cell.
    m_runs.clear();
    m_document.blocks.push_back(std::move(row));
}

}  // namespace helpgen
