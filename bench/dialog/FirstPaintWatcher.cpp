#include "FirstPaintWatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

void FirstPaintWatcher::watchNewApplication()
{
    QCoreApplication* application = QCoreApplication::instance();
    // The program decides on a QCoreApplication and makes its QApplication only
    // when a window is to be shown; each one made calls this anew.
    if (!application->inherits("QApplication"))
        return;
    auto* watcher = new FirstPaintWatcher;
    watcher->setParent(application);  // goes with the application it watches
    application->installEventFilter(watcher);
}

bool FirstPaintWatcher::eventFilter(QObject* watched, QEvent* event)
{
    // By name, as QtWidgets is not linked in.
    if (!m_painted && event->type() == QEvent::Paint && watched->inherits("QDialog")) {
        m_painted = true;
        // Queued behind the paint, so the frame is finished when it runs.
        QTimer::singleShot(0, this, [] {
            std::printf("painted=1\n");
            std::fflush(stdout);
            std::_Exit(0);
        });
    }
    return false;
}

namespace {

void watchEveryApplication()
{
    FirstPaintWatcher::watchNewApplication();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchEveryApplication)
