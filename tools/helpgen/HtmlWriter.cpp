/*
 * Turns the document's blocks, in order, into the body of a page with its style sheet built in.
 * Each block's runs are escaped, wrapped in style tags and trimmed. HTML needs a list or a table
 * around its items or rows, which the blocks do not have, so the writer remembers the kind of the
 * previous block and opens or closes the group when the kind changes.
 */
#include "HtmlWriter.h"

#include <algorithm>

namespace helpgen {
namespace {

// The look of the document: its face, its heading colour, a tab stop after a term.
constexpr const char* kStyle =
    "body { font-family: Arial, \"Liberation Sans\", sans-serif; max-width: 48em; margin: 2em auto;"
    " padding: 0 1em; line-height: 1.4; }\n"
    "h1, h2 { color: #203070; }\n"
    "code { font-family: \"Courier New\", \"Liberation Mono\", monospace; }\n"
    ".indented { margin-left: 2em; }\n"
    ".tab { display: inline-block; width: 1.5em; }\n"
    "table { border-collapse: collapse; margin: 0.5em 0; }\n"
    "th, td { border: 1px solid #b0b0b0; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }\n";

std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "<span class=\"tab\"></span>";
            break;
        case '\n':
            out += "<br>";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Strips spaces only. On finished markup it reaches just the outer ends, so a space inside a tag,
// as in "<b> x</b>", stays.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string html(const Runs& runs)
{
    std::string out;
    for (const Run& run : runs) {
        // Escaping has to come before the tags are added, or their own angle brackets would be
        // escaped too. A run that is code and bold becomes <b><code>x</code></b>.
        std::string text = escaped(run.text);
        if (run.code)
            text = "<code>" + text + "</code>";
        if (run.italic)
            text = "<i>" + text + "</i>";
        if (run.bold)
            text = "<b>" + text + "</b>";
        out += text;
    }
    return trimmed(out);
}

// Blank runs pass whatever their style, so an unformatted space between bold words does not stop a
// row from being a head. Empty cells pass as well.
bool allBold(const std::vector<Runs>& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const Runs& cell) {
        return std::all_of(cell.begin(), cell.end(),
                           [](const Run& run) { return run.bold || trimmed(run.text).empty(); });
    });
}

// Runs of the same kind go together: list items into a list, rows into a table.
void closeGroup(std::string& out, Block::Kind& open)
{
    if (open == Block::Kind::kListItem)
        out += "</ul>\n";
    else if (open == Block::Kind::kTableRow)
        out += "</table>\n";
    // Paragraph stands for no open group, so a second call adds nothing.
    open = Block::Kind::kParagraph;
}

// The runs of a heading or a table's head, whose tags are bold already.
Runs withoutBold(Runs runs)
{
    for (Run& run : runs)
        run.bold = false;
    return runs;
}

std::string cellsOf(const Block& row, bool header)
{
    const std::string tag = header ? "th" : "td";
    std::string out = "<tr>";
    for (const Runs& cell : row.cells)
        out += "<" + tag + ">" + html(header ? withoutBold(cell) : cell) + "</" + tag + ">";
    return out + "</tr>\n";
}

}  // namespace

std::string writeHtml(const HelpDocument& document)
{
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"
        + escaped(document.title) + "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n";
    Block::Kind open = Block::Kind::kParagraph;
    for (const Block& block : document.blocks) {
        if (block.kind != open)
            closeGroup(out, open);
        const std::string indent = block.indented ? " class=\"indented\"" : "";
        switch (block.kind) {
        case Block::Kind::kTitle:
            out += "<h1>" + html(withoutBold(block.runs)) + "</h1>\n";
            break;
        case Block::Kind::kHeading:
            out += "<h2>" + html(withoutBold(block.runs)) + "</h2>\n";
            break;
        case Block::Kind::kParagraph:
            out += "<p" + indent + ">" + html(block.runs) + "</p>\n";
            break;
        case Block::Kind::kListItem:
            // The list takes its indent from its first item; the indent of later items is not
            // looked at.
            if (open != Block::Kind::kListItem)
                out += "<ul" + indent + ">\n";
            out += "<li>" + html(block.runs) + "</li>\n";
            break;
        case Block::Kind::kTableRow: {
            // Only the first row of a table can become its head; a later row that is all bold
            // keeps its <td> cells and its <b> tags.
            const bool first = open != Block::Kind::kTableRow;
            if (first)
                out += "<table>\n";
            out += cellsOf(block, first && allBold(block.cells));
            break;
        }
        }
        // This must follow the switch, whose cases compare the block with the kind before it. For
        // item, item, paragraph the list opens at the first item and closes ahead of the
        // paragraph.
        open = block.kind;
    }
    // Closes a list or table that runs to the end of the document.
    closeGroup(out, open);
    return out + "</body>\n</html>\n";
}

}  // namespace helpgen
