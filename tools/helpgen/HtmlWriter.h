#pragma once
#include <string>

#include "HelpDocument.h"

namespace helpgen {

// The guide as one self-contained HTML page, for any web browser.
std::string writeHtml(const HelpDocument& document);

}  // namespace helpgen
