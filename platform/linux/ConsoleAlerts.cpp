#include "platform/linux/ConsoleAlerts.h"

#include <unistd.h>

#include "platform/WinUser.h"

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

int ConsoleAlerts::messageBox(Window*, const std::string& text, const std::string& caption, UINT)
{
    std::fprintf(m_stream, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(m_stream);
    return IDOK;
}

}  // namespace platform
