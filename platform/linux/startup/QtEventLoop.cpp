#include "platform/linux/startup/QtEventLoop.h"

namespace platform {

QtEventLoop::QtEventLoop() = default;
QtEventLoop::~QtEventLoop() = default;

void QtEventLoop::runModal(ModalSession& session)
{
    if (session.ended())
        return;
    restartThreadTimers();
    QEventLoop loop;
    m_runs[&session] = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_runs.erase(&session);
}

// Timer messages come last, after a window's paint. A thread timer ticks only
// inside a modal loop, so one that fell due before this loop began counts its
// interval again from here instead of ticking ahead of the window's first paint.
void QtEventLoop::restartThreadTimers()
{
    for (const auto& [key, timer] : m_timers)
        if (key.first == nullptr)
            timer->start();
}

void QtEventLoop::endModal(ModalSession& session)
{
    if (auto found = m_runs.find(&session); found != m_runs.end())
        found->second->quit();
}

UINT_PTR QtEventLoop::startTimer(Window* window, UINT_PTR id, UINT intervalMs, std::function<void()> onTick)
{
    if (!window)
        id = m_nextThreadTimerId++;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(static_cast<int>(intervalMs));
    QObject::connect(timer.get(), &QTimer::timeout, std::move(onTick));
    timer->start();
    m_timers[{window, id}] = std::move(timer);
    return id;
}

bool QtEventLoop::stopTimer(Window* window, UINT_PTR id)
{
    // A tick handler may stop its own timer: let Qt delete it once the tick is done.
    auto found = m_timers.find({window, id});
    if (found == m_timers.end())
        return false;
    found->second->stop();
    found->second.release()->deleteLater();
    m_timers.erase(found);
    return true;
}

void QtEventLoop::stopTimers(Window* window)
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->first.first == window) {
            it->second->stop();
            it->second.release()->deleteLater();
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
