#include "platform/linux/console/ConsoleWindowFactory.h"

#include <unistd.h>

#include "platform/linux/console/ConsoleDialogWindow.h"
#include "platform/linux/text/PrintableText.h"

namespace platform {

// The name is the executable's file name, which anyone may have chosen.
ConsoleWindowFactory::ConsoleWindowFactory(std::string appName, std::FILE* stream)
    : m_appName(printableText(appName)), m_stream(stream)
{
}

std::unique_ptr<DialogWindow> ConsoleWindowFactory::createDialog(const res::DialogTemplate& dialogTemplate, Window*)
{
    if (ConsoleDialogWindow::canShow(dialogTemplate))
        return std::make_unique<ConsoleDialogWindow>(
            dialogTemplate, m_stream, STDIN_FILENO,
            [this](std::chrono::nanoseconds shown, std::chrono::nanoseconds hidden) {
                m_countdown = VetoReason::Countdown{shown, hidden};
            });
    std::fprintf(m_stream,
                 "%s: the settings dialog needs a display.\n"
                 "Start \"%s /run\" to suspend with the stored settings without one.\n",
                 m_appName.c_str(), m_appName.c_str());
    std::fflush(m_stream);
    return nullptr;
}

void ConsoleWindowFactory::runEnded(int status, const std::optional<ActivitySighting>& firstActivity)
{
    // 5 is also the status of a settings dialog that could not be shown, before any probe ran.
    if (status != kVetoedStatus || !firstActivity)
        return;
    std::fputs(VetoReason::line(m_appName, *firstActivity, m_countdown).c_str(), m_stream);
    std::fflush(m_stream);
}

}  // namespace platform
