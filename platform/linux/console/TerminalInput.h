#pragma once
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>

namespace platform {

// Watches a terminal for Enter. It reads only while the process is in the
// terminal's foreground process group, since a read from the background stops
// the whole job; in the background it looks again every so often. Ctrl-D is a
// key like any other, not the end of the terminal; a hang-up ends the watch.
class TerminalInput {
public:
    TerminalInput(int descriptor, std::function<void()> onEnter);
    ~TerminalInput();
    TerminalInput(const TerminalInput&) = delete;
    TerminalInput& operator=(const TerminalInput&) = delete;

private:
    bool inForeground() const;
    void follow();
    void readInput();
    void stop();

    int m_descriptor;
    std::function<void()> m_onEnter;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_foregroundCheck;
};

}  // namespace platform
