#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/resources/Resources.h"

namespace platform {

class ConsoleControlWindow;
class TerminalInput;
class TerminationSignals;

// A dialog of one push button and read-only texts, shown on standard error as
// one line: the button's text with the text that lies on its face. Enter on a
// terminal, or SIGINT, SIGTERM or SIGHUP (unless ignored), presses the button.
class ConsoleDialogWindow final : public DialogWindow {
public:
    // Whether the console can stand for this dialog: nothing in it to set or choose.
    static bool canShow(const res::DialogTemplate& dialogTemplate);

    ConsoleDialogWindow(const res::DialogTemplate& dialogTemplate, std::FILE* stream, int inputDescriptor);
    ~ConsoleDialogWindow() override;

    void showModal() override;
    void hide() override;

    int controlId() const override { return 0; }
    Window* parent() const override { return nullptr; }
    Window* child(int id) override;
    int childCount() const override;
    Window* childAt(int index) override;
    DWORD style() const override { return m_template.style; }
    DWORD exStyle() const override { return m_template.exStyle; }
    std::string className() const override { return "#32770"; }
    std::string text() const override { return m_caption; }
    void setText(const std::string& text) override { m_caption = text; }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}
    bool isVisible() const override { return m_shown; }
    int checkState() const override { return 0; }
    void setCheckState(int) override {}
    void setFocus() override {}
    bool hasFocus() const override { return m_shown; }
    RECT windowRect() const override;
    RECT clientRect() const override;

    // Presses the button, as Enter or a termination signal does.
    void pressButton();

private:
    std::string line() const;
    void render();

    const res::DialogTemplate& m_template;
    std::FILE* m_stream;
    int m_inputDescriptor;
    bool m_onTerminal;
    std::string m_caption;
    std::vector<std::unique_ptr<ConsoleControlWindow>> m_controls;
    ConsoleControlWindow* m_button = nullptr;
    bool m_shown = false;
    std::string m_shownLine;
    std::unique_ptr<TerminationSignals> m_signals;
    std::unique_ptr<TerminalInput> m_input;
};

}  // namespace platform
