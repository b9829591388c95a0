#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "HelpDocument.h"

namespace helpgen {

// Reads the guide from the part of RTF it is written in: groups, paragraphs
// (\par, \pard, \li, \fs for headings), bold, italic, a fixed-pitch face of the
// font table, tabs, bullets, simple tables (\intbl, \cell, \row), the escapes
// (\{ \} \\ \'hh \uN) and the document's \title. Other control words are
// passed over; a document whose groups do not close is an error.
class RtfReader final {
public:
    // Throws std::runtime_error when the document is not well formed.
    static HelpDocument read(std::string_view rtf);

private:
    enum class Destination { kBody, kFontTable, kInfo, kTitle, kSkipped };
    struct State {
        Destination destination = Destination::kBody;
        bool bold = false;
        bool italic = false;
        int font = 0;
        int fontSize = 24;  // half points: 12 pt, RTF's default
    };

    explicit RtfReader(std::string_view rtf) : m_rtf(rtf) {}
    HelpDocument run();
    void controlWord(const std::string& word, bool hasParameter, int parameter);
    void controlSymbol(char symbol);
    void text(const std::string& utf8);
    void endParagraph();
    void endCell();
    void endRow();

    std::string_view m_rtf;
    size_t m_position = 0;
    std::vector<State> m_groups;
    State m_state;
    HelpDocument m_document;
    std::set<int> m_fixedPitchFonts;
    int m_fontTableEntry = 0;
    bool m_indented = false;
    bool m_inTable = false;
    bool m_bullet = false;
    bool m_skipTabAfterBullet = false;
    int m_unicodeFallback = 1;
    int m_skipFallback = 0;
    Runs m_runs;
    std::vector<Runs> m_cells;
};

}  // namespace helpgen
