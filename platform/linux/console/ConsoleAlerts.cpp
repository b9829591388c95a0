#include "platform/linux/console/ConsoleAlerts.h"

#include <unistd.h>

#include "platform/WinUser.h"
#include "platform/linux/text/PrintableText.h"

namespace platform {

ConsoleAlerts::ConsoleAlerts(std::FILE* stream) : m_stream(stream) {}

void ConsoleAlerts::beep(UINT)
{
    // A bell only where someone can hear it; in a log it is noise.
    if (isatty(fileno(m_stream))) {
        std::fputc('\a', m_stream);
        std::fflush(m_stream);
    }
}

int ConsoleAlerts::messageBox(Window*, const std::string& text, const std::string& caption, UINT,
                              const std::string& detail)
{
    // The whole text, since parts of it come from other programs; the alert's
    // own line breaks stay.
    std::fprintf(m_stream, "%s: %s\n", printableText(caption).c_str(), printableText(text).c_str());
    // A terminal has no room apart: the detail follows on a line of its own.
    if (!detail.empty())
        std::fprintf(m_stream, "%s\n", printableText(detail).c_str());
    std::fflush(m_stream);
    return IDOK;
}

}  // namespace platform
