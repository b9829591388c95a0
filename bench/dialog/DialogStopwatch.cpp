#include "DialogStopwatch.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

std::chrono::microseconds cpuTime(const rusage& usage)
{
    using std::chrono::microseconds;
    using std::chrono::seconds;
    return seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

rusage usageNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

std::optional<std::chrono::milliseconds> holdFromArguments(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "first-paint") == 0)
        return std::chrono::milliseconds(0);
    if (argc == 3 && std::strcmp(argv[1], "idle") == 0) {
        const int seconds = std::atoi(argv[2]);
        if (seconds > 0)
            return std::chrono::seconds(seconds);
    }
    return std::nullopt;
}

}  // namespace

DialogStopwatch::DialogStopwatch(std::chrono::milliseconds hold) : m_hold(hold) {}

bool DialogStopwatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_painted && event->type() == QEvent::Paint) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow()) {
            m_painted = true;
            // Queued behind the paint, so the frame is finished when it runs.
            QTimer::singleShot(0, this, [this] { startHolding(); });
        }
    }
    return false;
}

void DialogStopwatch::startHolding()
{
    m_cpuAtFirstPaint = cpuTime(usageNow());
    if (m_hold.count() == 0)
        report();
    QTimer::singleShot(m_hold, Qt::PreciseTimer, this, [this] { report(); });
}

void DialogStopwatch::report() const
{
    const rusage usage = usageNow();
    std::printf("cpu_us=%lld max_rss_kb=%ld\n",
                static_cast<long long>((cpuTime(usage) - m_cpuAtFirstPaint).count()), usage.ru_maxrss);
    std::fflush(stdout);
    std::_Exit(0);
}

std::unique_ptr<DialogStopwatch> DialogStopwatch::watch(QCoreApplication& application, int argc, char** argv)
{
    const std::optional<std::chrono::milliseconds> hold = holdFromArguments(argc, argv);
    if (!hold) {
        std::fprintf(stderr, "usage: %s first-paint | idle SECONDS\n", argv[0]);
        return nullptr;
    }
    auto stopwatch = std::make_unique<DialogStopwatch>(*hold);
    application.installEventFilter(stopwatch.get());
    return stopwatch;
}
