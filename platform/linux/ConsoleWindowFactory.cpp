/*
 * Chooses between a console dialog and a printed explanation, depending on whether the template
 * can be shown as text. The application name is made printable once, on construction, before any
 * message uses it. The owner window is ignored.
 */
#include "platform/linux/ConsoleWindowFactory.h"

#include <unistd.h>

#include "platform/linux/ConsoleDialogWindow.h"
#include "platform/linux/PrintableText.h"

namespace platform {

// The name is the executable's file name, which anyone may have chosen.
ConsoleWindowFactory::ConsoleWindowFactory(std::string appName, std::FILE* stream)
    : m_appName(printableText(appName)), m_stream(stream)
{
}

std::unique_ptr<DialogWindow> ConsoleWindowFactory::createDialog(const res::DialogTemplate& dialogTemplate, Window*)
{
    if (ConsoleDialogWindow::canShow(dialogTemplate))
        return std::make_unique<ConsoleDialogWindow>(dialogTemplate, m_stream, STDIN_FILENO);
    std::fprintf(m_stream,
                 "%s: the settings dialog needs a display.\n"
                 "Start \"%s /run\" to suspend with the stored settings without one.\n",
                 m_appName.c_str(), m_appName.c_str());
    std::fflush(m_stream);
    // Null tells the caller that no dialog exists, so it must be tested before use.
    return nullptr;
}

}  // namespace platform
