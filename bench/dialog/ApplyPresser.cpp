/*
 * Runs a chain on the dialog's event loop: a timer falls due, a click is queued, and once it is
 * handled the delay is recorded and the next timer armed. After the last press the latencies go to
 * the callback instead.
 */
#include "ApplyPresser.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTimer>
#include <utility>

namespace {

std::chrono::microseconds since(const QElapsedTimer& clock)
{
    return std::chrono::microseconds(clock.nsecsElapsed() / 1000);
}

}  // namespace

ApplyPresser::ApplyPresser(int presses, std::chrono::milliseconds interval, std::function<void(const Latencies&)> done)
    : m_presses(presses), m_interval(interval), m_done(std::move(done))
{
}

bool ApplyPresser::start(QDialog& dialog)
{
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->text() == QStringLiteral("&Apply"))
            m_button = button;
    }
    if (!m_button)
        return false;
    // Connected after the program's own handler, so it runs once that is done.
    connect(m_button, &QAbstractButton::clicked, this, [this] { answered(); });
    m_clock.start();
    scheduleNext();
    return true;
}

void ApplyPresser::scheduleNext()
{
    // Counted from the previous answer, not on a fixed grid: with a 250 ms interval, an answer at
    // 253 ms makes the next press due at 503 ms.
    m_due = since(m_clock) + m_interval;
    QTimer::singleShot(m_interval, Qt::PreciseTimer, this, [this] { press(); });
}

// The press waits in the event queue as a key would.
void ApplyPresser::press()
{
    QMetaObject::invokeMethod(m_button, &QAbstractButton::click, Qt::QueuedConnection);
}

void ApplyPresser::answered()
{
    m_latencies.push_back(since(m_clock) - m_due);
    // Needs a positive m_presses: the size is already 1 at the first check.
    if (static_cast<int>(m_latencies.size()) == m_presses)
        m_done(m_latencies);
    else
        scheduleNext();
}
