#pragma once
#include <string>
#include <string_view>

namespace platform {

// Text from other programs (an inhibitor's holder, a D-Bus error, a file name)
// made safe to put on a terminal or in a log: control characters are shown
// escaped (\e, \a, \x7f, \u009b) so that none can move the cursor, retitle the
// window or clear the screen, and bytes that are not UTF-8 become U+FFFD.
// Line breaks and tabs stay, since the program's own alerts are laid out with them.
std::string printableText(std::string_view text);

}  // namespace platform
