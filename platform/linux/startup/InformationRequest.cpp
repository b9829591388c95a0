/*
 * Recognises a command line that only asks for help or the version, and prints the answer. of()
 * sorts the arguments into a kind, and answer() writes the text for that kind to the stream and
 * reports whether it got out.
 */
#include "platform/linux/startup/InformationRequest.h"

namespace platform {

InformationRequest InformationRequest::of(const std::vector<std::string>& arguments)
{
    // The list must not include the program's own name. "--help" alone is a request, while "--help
    // /run" is two words and goes to the program.
    if (arguments.size() != 1)
        return InformationRequest(Kind::kNone);
    if (arguments[0] == "--help" || arguments[0] == "-h")
        return InformationRequest(Kind::kHelp);
    if (arguments[0] == "--version")
        return InformationRequest(Kind::kVersion);
    return InformationRequest(Kind::kNone);
}

bool InformationRequest::answer(std::FILE* stream, const std::string& appName, const std::string& settingsFile) const
{
    const char* name = appName.c_str();
    if (m_kind == Kind::kVersion) {
        std::fprintf(stream, "%s %s\n", name, TORPORA_VERSION);
    } else if (m_kind == Kind::kHelp) {
        // The three %s take the name twice and then the settings path, in the order of the
        // arguments at the end. The exit statuses are plain text here, so a change to the
        // program's codes has to be repeated in this list.
        std::fprintf(stream,
                     "Usage: %s [/run]\n"
                     "\n"
                     "Without arguments %s shows its settings dialog. With /run (or -run, in any case,\n"
                     "as the last argument) it suspends with the stored settings of the current power\n"
                     "source, after the stored countdown. On a terminal, Enter or Ctrl+C cancels the\n"
                     "countdown.\n"
                     "\n"
                     "Exit status:\n"
                     "  0    the suspend was requested, or there was nothing to do\n"
                     "  1    --help or --version could not write its answer\n"
                     "  2    the power status could not be read\n"
                     "  3    unattended run on battery with battery suspending switched off\n"
                     "  4    no power source applies\n"
                     "  5    an activity probe vetoed the suspend, or the settings dialog could not run\n"
                     "  6    the system refused or failed to suspend, or did not answer in time\n"
                     "  7    the settings file is there but cannot be read; nothing was suspended\n"
                     "  101  the platform check failed\n"
                     "\n"
                     "Settings: %s\n"
                     "A settings file that is there but cannot be read never gives the defaults in its\n"
                     "place: /run then suspends nothing. Only a missing file gives the defaults.\n"
                     "\n"
                     "  -h, --help   show this text and exit\n"
                     "  --version    show the version and exit\n",
                     name, name, settingsFile.c_str());
    }
    // fprintf may only fill the stream's buffer, so a full disk can first show at the flush.
    // ferror also catches a write that failed earlier, even when the last flush succeeds.
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

}  // namespace platform
