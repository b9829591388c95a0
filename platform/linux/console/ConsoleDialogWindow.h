#pragma once
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/DialogWindowOf.h"
#include "platform/linux/console/ConsoleControlWindow.h"
#include "platform/resources/Resources.h"

namespace platform {

class TerminalInput;
class TerminationSignals;

// A dialog of one push button and read-only texts, shown on standard error as
// one line: the button's text with the text that lies on its face, naming the
// keys on a terminal and asking for none off it. Enter on a terminal, or
// SIGINT, SIGTERM or SIGHUP (unless ignored), presses the button.
class ConsoleDialogWindow final : public DialogWindowOf<ConsoleControlWindow> {
public:
    // Whether the console can stand for this dialog: nothing in it to set or choose.
    static bool canShow(const res::DialogTemplate& dialogTemplate);

    // Told, on the steady clock, when the dialog was shown and hidden again.
    using ShownSpan = std::function<void(std::chrono::nanoseconds shown, std::chrono::nanoseconds hidden)>;

    ConsoleDialogWindow(const res::DialogTemplate& dialogTemplate, std::FILE* stream, int inputDescriptor,
                        ShownSpan shownSpan = {});
    ~ConsoleDialogWindow() override;

    void showModal() override;
    void hide() override;

    std::string text() const override { return m_caption; }
    void setText(const std::string& text) override { m_caption = text; }
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    bool isVisible() const override { return m_shown; }
    // The one dialog on the console has the focus while it is shown.
    void setFocus() override {}
    bool hasFocus() const override { return m_shown; }
    RECT windowRect() const override;
    RECT clientRect() const override;

    // Presses the button, as Enter or a termination signal does.
    void pressButton();

private:
    std::string line() const;
    void render();

    std::FILE* m_stream;
    int m_inputDescriptor;
    bool m_onTerminal;
    std::string m_caption;
    bool m_enabled = true;
    ConsoleControlWindow* m_button = nullptr;
    bool m_shown = false;
    ShownSpan m_shownSpan;
    std::chrono::nanoseconds m_shownAt{};
    std::string m_shownLine;
    std::unique_ptr<TerminationSignals> m_signals;
    std::unique_ptr<TerminalInput> m_input;
};

}  // namespace platform
