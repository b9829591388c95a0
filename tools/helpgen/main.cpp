// torpora-helpgen: writes the user guide, kept in RTF, as an HTML page.
//
//   torpora-helpgen DOCUMENT.rtf PAGE.html
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "HtmlWriter.h"
#include "ReplaceFile.h"
#include "RtfReader.h"

// Returns 2 for wrong usage, 1 when reading, parsing or writing fails, and 0 on success.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: torpora-helpgen DOCUMENT.rtf PAGE.html\n";
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::cerr << "torpora-helpgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream rtf;
    rtf << input.rdbuf();
    try {
        // The reader keeps only a view of the text, and the temporary string lives until this
        // statement ends. The page is complete before anything is written, so a malformed document
        // leaves an existing page as it was.
        const std::string page = helpgen::writeHtml(helpgen::RtfReader::read(rtf.str()));
        if (!toolfiles::replaceFile(argv[2], page)) {
            std::cerr << "torpora-helpgen: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::runtime_error& error) {
        std::cerr << "torpora-helpgen: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
