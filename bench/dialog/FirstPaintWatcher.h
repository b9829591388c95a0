#pragma once
#include <QObject>

// Ends the process once the first dialog of the application is painted, after
// saying so on standard output ("painted=1"). Loaded into the unchanged
// executable ahead of everything else (LD_PRELOAD), it sees the dialog the way a
// user starting the program gets it: the decision on QtCore, then the windows'
// module and its QApplication. It links QtCore alone, so that the program loads
// the GUI libraries no sooner than it would without it.
class FirstPaintWatcher final : public QObject {
public:
    // Installs a watcher on the application just made, if it is a GUI one.
    static void watchNewApplication();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_painted = false;
};
