/*
 * Shows a one-button dialog as a single line of text and turns Enter or a termination signal into
 * a click on that button. Each control reports a changed text to render(), which builds the line
 * with line() and prints it only while the dialog is shown and only if it differs from the last
 * one. showModal() starts the two input sources and hide() ends them; both lead to pressButton(),
 * which sends WM_COMMAND to the window's event receiver.
 */
#include "platform/linux/console/ConsoleDialogWindow.h"

#include <unistd.h>

#include "platform/TopLevelWindows.h"
#include "platform/WinStyles.h"
#include "platform/WinUser.h"
#include "platform/linux/console/ConsoleControlWindow.h"
#include "platform/linux/console/TerminalInput.h"
#include "platform/linux/console/TerminationSignals.h"
#include "platform/resources/ControlKinds.h"

namespace platform {
namespace {

bool isReadOnlyText(const res::ControlTemplate& control)
{
    // SS_LEFT, SS_CENTER and SS_RIGHT are 0, 1 and 2, so the comparison admits aligned texts and
    // turns away higher types such as SS_ICON, 3.
    return (control.className == "edit" && (control.style & ES_READONLY))
        || (control.className == "static" && (control.style & SS_TYPEMASK) <= SS_RIGHT);
}

// The label as the screen shows it: mnemonic marks gone, blanks folded.
std::string plainLabel(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A mark gives way to the character after it, so "&&" leaves one "&"; a lone "&" at the
        // very end stays.
        if (c == '&' && i + 1 < text.size())
            c = text[++i];
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
        if (c == ' ' && (plain.empty() || plain.back() == ' '))
            continue;
        plain += c;
    }
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}

// Someone at the terminal is told which keys press the button: where the label
// asks to press it, the keys go there.
std::string withKeys(const std::string& label, bool enterWorks)
{
    const std::string keys = enterWorks ? "Enter or Ctrl+C" : "Ctrl+C";
    const std::string press = "Press ";
    const size_t at = label.find(press);
    if (at == std::string::npos)
        return label + " (" + keys + ")";
    std::string named = label;
    // "Press to cancel" becomes "Press Enter or Ctrl+C to cancel".
    named.insert(at + press.size(), keys + " ");
    return named;
}

std::chrono::nanoseconds steadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

// Off a terminal (a log, the journal, cron's mail) there is no key to press,
// so the sentence asking for one goes.
std::string withoutKeyHint(const std::string& label)
{
    const size_t at = label.find("Press ");
    if (at == std::string::npos)
        return label;
    const size_t end = label.find('.', at);
    std::string plain = label;
    // Goes through the full stop, or to the end of the label without one: "Waiting. Press to
    // stop." leaves "Waiting."
    plain.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}

// The dialog's face shows the count in a box beside a fixed "seconds"; a line
// of text reads as a sentence and counts one second in the singular.
void makeCountAgree(std::string& label, size_t countEnd, const std::string& count)
{
    const std::string plural = " seconds";
    // In "in 1 seconds" countEnd is 4, just past the count, and the erased index 4 + 8 - 1 = 11 is
    // the final "s".
    if (count == "1" && label.compare(countEnd, plural.size(), plural) == 0)
        label.erase(countEnd + plural.size() - 1, 1);
}

}  // namespace

bool ConsoleDialogWindow::canShow(const res::DialogTemplate& dialogTemplate)
{
    int pushButtons = 0;
    for (const res::ControlTemplate& control : dialogTemplate.controls) {
        if (res::isPushButton(control))
            ++pushButtons;
        else if (!isReadOnlyText(control))
            return false;
    }
    // Exactly one, since Enter and the signals have no way to say which button they mean.
    return pushButtons == 1;
}

ConsoleDialogWindow::ConsoleDialogWindow(const res::DialogTemplate& dialogTemplate, std::FILE* stream,
                                         int inputDescriptor, ShownSpan shownSpan)
    : DialogWindowOf(dialogTemplate), m_stream(stream), m_inputDescriptor(inputDescriptor),
      m_onTerminal(isatty(fileno(stream)) != 0), m_caption(dialogTemplate.caption), m_shownSpan(std::move(shownSpan))
{
    for (const res::ControlTemplate& control : dialogTemplate.controls) {
        // A text set before showModal() prints nothing, as render() returns until m_shown is set.
        m_controls.push_back(std::make_unique<ConsoleControlWindow>(*this, control, [this] { render(); }));
        if (res::isPushButton(control))
            m_button = m_controls.back().get();
    }
    TopLevelWindows::add(this);
}

ConsoleDialogWindow::~ConsoleDialogWindow()
{
    TopLevelWindows::remove(this);
    hide();
    notifyDestroyed();
    // Cleared in this body, so that the controls go while the dialog their callbacks point to
    // still has its members.
    m_controls.clear();
}

void ConsoleDialogWindow::showModal()
{
    m_shown = true;
    m_shownAt = steadyNow();
    // Listening starts before the line is printed, so the keys it names already work when it
    // appears.
    m_signals = std::make_unique<TerminationSignals>([this] { pressButton(); });
    if (m_inputDescriptor >= 0 && isatty(m_inputDescriptor))
        m_input = std::make_unique<TerminalInput>(m_inputDescriptor, [this] { pressButton(); });
    render();
}

void ConsoleDialogWindow::hide()
{
    // The destructor comes through here too; a dialog already hidden must not report its span or
    // end its line a second time.
    if (!m_shown)
        return;
    m_shown = false;
    m_input.reset();
    m_signals.reset();
    if (m_shownSpan)
        m_shownSpan(m_shownAt, steadyNow());
    // On a terminal the line was left open to be rewritten in place; this break lets later output
    // start on a fresh line.
    if (m_onTerminal && !m_shownLine.empty()) {
        std::fputc('\n', m_stream);
        std::fflush(m_stream);
    }
}

void ConsoleDialogWindow::pressButton()
{
    WindowEvents* receiver = events();
    // Shaped like a Windows button click: control id in the low word, BN_CLICKED in the high word,
    // the control itself as LPARAM. With no receiver the press has no effect.
    if (m_button && receiver)
        receiver->onMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(m_button->controlId()), BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_button));
}

std::string ConsoleDialogWindow::line() const
{
    if (!m_button)
        return {};
    std::string label = m_button->text();
    std::string onFace;
    for (const auto& control : m_controls)
        if (control.get() != m_button && res::liesWithin(control->controlTemplate(), m_button->controlTemplate()))
            onFace += control->text();
    // The text on the button's face stands where its label leaves room for it.
    const size_t gap = label.find("--");
    // With "Suspend in -- seconds" and "30" on the face the label becomes "Suspend in 30 seconds";
    // without a "--" the text is appended after a blank.
    if (gap != std::string::npos) {
        label.replace(gap, 2, onFace);
        makeCountAgree(label, gap + onFace.size(), onFace);
    } else if (!onFace.empty()) {
        label += " " + onFace;
    }
    label = plainLabel(label);
    // Output and input are checked apart: with the output on a terminal but the input redirected,
    // Enter cannot arrive and only Ctrl+C is named.
    if (m_onTerminal)
        return withKeys(label, m_inputDescriptor >= 0 && isatty(m_inputDescriptor));
    return withoutKeyHint(label);
}

void ConsoleDialogWindow::render()
{
    if (!m_shown)
        return;
    const std::string current = line();
    // A control off the button's face can change without changing the line; in a log that would
    // repeat the same line.
    if (current == m_shownLine)
        return;
    m_shownLine = current;
    // The carriage return goes back to the start of the line, and the escape sequence clears what
    // a longer line left behind, as when 10 becomes 9.
    if (m_onTerminal)
        std::fprintf(m_stream, "\r%s\033[K", current.c_str());
    else
        std::fprintf(m_stream, "%s\n", current.c_str());
    std::fflush(m_stream);
}

RECT ConsoleDialogWindow::windowRect() const
{
    // The console has no position or frame, so the dialog sits at the origin in its template's
    // size and clientRect() is the same.
    return RECT{0, 0, dialogTemplate().cx, dialogTemplate().cy};
}

RECT ConsoleDialogWindow::clientRect() const
{
    return windowRect();
}

}  // namespace platform
