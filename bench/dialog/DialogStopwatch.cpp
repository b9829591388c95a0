/*
 * Measures a dialog from inside its own process. An application-wide event filter waits for the
 * first paint, a queued call then takes the CPU baseline, and either a timer or an ApplyPresser
 * leads to the report, which prints one line and exits. The code after the dialog's event loop is
 * therefore not reached in a completed measurement.
 */
#include "DialogStopwatch.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace {

std::chrono::microseconds cpuTime(const rusage& usage)
{
    using std::chrono::microseconds;
    using std::chrono::seconds;
    // User and system time together; microseconds past a full second need no carry, so 1 s plus
    // 900000 and 300000 us gives 2.2 s.
    return seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

rusage usageNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

// A steady pace of a user who presses a button now and then.
constexpr std::chrono::milliseconds kPressInterval(250);

// A positive press count takes precedence over the hold; with both zero the report follows the
// first paint at once.
struct Watch {
    std::chrono::milliseconds hold{0};
    int presses = 0;
};

std::optional<Watch> watchFromArguments(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "first-paint") == 0)
        return Watch{};
    // atoi gives 0 for text that is no number, so "idle x" is refused just like "idle 0".
    const int count = argc == 3 ? std::atoi(argv[2]) : 0;
    if (count > 0 && std::strcmp(argv[1], "idle") == 0)
        return Watch{.hold = std::chrono::seconds(count)};
    if (count > 0 && std::strcmp(argv[1], "apply") == 0)
        return Watch{.presses = count};
    return std::nullopt;
}

std::string latencyFigures(ApplyPresser::Latencies latencies)
{
    const auto worst = *std::max_element(latencies.begin(), latencies.end());
    // For an even count this is the upper of the two middle values: with 4 presses, index 2, the
    // third smallest. The list must not be empty.
    const auto middle = latencies.begin() + static_cast<std::ptrdiff_t>(latencies.size() / 2);
    std::nth_element(latencies.begin(), middle, latencies.end());
    return " apply_max_us=" + std::to_string(worst.count()) + " apply_median_us=" + std::to_string(middle->count());
}

}  // namespace

DialogStopwatch::DialogStopwatch(std::chrono::milliseconds hold, int presses) : m_hold(hold), m_presses(presses) {}

bool DialogStopwatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_painted && event->type() == QEvent::Paint) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow()) {
            m_painted = true;
            // Queued behind the paint, so the frame is finished when it runs.
            QTimer::singleShot(0, this, [this, dialog] { startHolding(dialog); });
        }
    }
    // False lets the event go on to its receiver; the filter only observes.
    return false;
}

void DialogStopwatch::startHolding(QDialog* dialog)
{
    // Taken before any press or hold, so the CPU time of start-up and first paint stays out of the
    // figure.
    m_cpuAtFirstPaint = cpuTime(usageNow());
    if (m_presses > 0) {
        m_presser = std::make_unique<ApplyPresser>(
            m_presses, kPressInterval,
            [this](const ApplyPresser::Latencies& all) { report(latencyFigures(all).c_str()); });
        if (!m_presser->start(*dialog)) {
            std::fprintf(stderr, "the dialog has no Apply button\n");
            std::_Exit(2);
        }
        return;
    }
    // report does not return, so a zero hold never reaches the timer below.
    if (m_hold.count() == 0)
        report();
    QTimer::singleShot(m_hold, Qt::PreciseTimer, this, [this] { report(); });
}

void DialogStopwatch::report(const char* figures) const
{
    const rusage usage = usageNow();
    std::printf("painted=1 cpu_us=%lld max_rss_kb=%ld%s\n",
                static_cast<long long>((cpuTime(usage) - m_cpuAtFirstPaint).count()), usage.ru_maxrss, figures);
    // _Exit does not flush stdio buffers; without this, a line written to a pipe could be lost.
    std::fflush(stdout);
    std::_Exit(0);
}

std::unique_ptr<DialogStopwatch> DialogStopwatch::watch(QCoreApplication& application, int argc, char** argv)
{
    const std::optional<Watch> watch = watchFromArguments(argc, argv);
    if (!watch) {
        std::fprintf(stderr, "usage: %s first-paint | idle SECONDS | apply PRESSES\n", argv[0]);
        return nullptr;
    }
    auto stopwatch = std::make_unique<DialogStopwatch>(watch->hold, watch->presses);
    // The filter lasts only as long as the stopwatch, so the caller must keep the returned pointer
    // while the dialog runs.
    application.installEventFilter(stopwatch.get());
    return stopwatch;
}
