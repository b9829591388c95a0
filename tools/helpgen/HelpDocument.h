#pragma once
#include <string>
#include <vector>

namespace helpgen {

// A stretch of text in one style.
struct Run {
    std::string text;  // UTF-8; '\t' where the document has a tab stop, '\n' a line break
    bool bold = false;
    bool italic = false;
    bool code = false;  // set in a fixed-pitch face
};

using Runs = std::vector<Run>;

// One paragraph of the guide, or one row of a table.
struct Block {
    enum class Kind { kTitle, kHeading, kParagraph, kListItem, kTableRow };
    Kind kind = Kind::kParagraph;
    bool indented = false;
    Runs runs;                // all but table rows
    std::vector<Runs> cells;  // table rows
};

// The guide as its text and structure, without the document format's details.
struct HelpDocument {
    std::string title;
    std::vector<Block> blocks;
};

}  // namespace helpgen
