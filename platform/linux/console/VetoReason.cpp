/*
 * Builds the line, ended by a newline, that names the activity which stopped the suspend and
 * places it before, during or after the countdown, if there was one.
 */
#include "platform/linux/console/VetoReason.h"

#include <cstdio>

#include "platform/linux/text/PrintableText.h"

namespace platform {
namespace {

std::string when(std::chrono::nanoseconds at, const std::optional<VetoReason::Countdown>& countdown)
{
    if (!countdown)
        return {};
    if (at < countdown->shown)
        return " before the countdown";
    if (at > countdown->hidden)
        return " after the countdown";
    // Both bounds count as during. With shown at 10 s and hidden at 40 s, a sighting at 12.34 s
    // reads 2.3 s.
    const double seconds = std::chrono::duration<double>(at - countdown->shown).count();
    char text[64];
    std::snprintf(text, sizeof text, " during the countdown (%.1f s after it began)", seconds);
    return text;
}

// One line, whatever the names in it hold.
std::string onOneLine(std::string_view text)
{
    std::string line;
    for (const char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\t')
            line += "\\t";
        else
            line += c;
    }
    // Comes last, so it sees newlines and tabs already written out as visible escapes.
    return printableText(line);
}

}  // namespace

std::string VetoReason::line(std::string_view appName, const ActivitySighting& sighting,
                             const std::optional<Countdown>& countdown)
{
    return std::string(appName) + ": not suspended: " + onOneLine(sighting.what) + when(sighting.at, countdown) + "\n";
}

}  // namespace platform
