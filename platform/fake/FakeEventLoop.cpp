/*
 * Stands in for the event loop with a clock that moves only when advance is called. A modal run
 * calls onModal repeatedly until the session ends, and timers fire from within advance, in order
 * of due time and only while a session is open.
 */
#include "platform/fake/FakeEventLoop.h"

#include <algorithm>

namespace platform::fake {

void FakeEventLoop::runModal(ModalSession& session)
{
    modalRuns.push_back(session.templateId());
    m_sessions.push_back(&session);
    for (int step = 0; !session.ended(); ++step) {
        // Without a callback, or after maxSteps calls, the session is abandoned, so a dialog that
        // nobody closes cannot hang the run.
        if (!onModal || step >= maxSteps) {
            gaveUp = true;
            session.abandon();
            break;
        }
        onModal(session);
    }
    m_sessions.pop_back();
}

UINT_PTR FakeEventLoop::startTimer(Window* window, UINT_PTR id, UINT intervalMs, std::function<void()> onTick)
{
    if (window ? failWindowTimers : failThreadTimers)
        return 0;
    // Thread timers get a fresh id. Window timers keep the caller's, and starting one again
    // replaces the timer with the same window and id.
    if (!window)
        id = m_nextThreadTimerId++;
    removeTimer(window, id);
    m_timers.push_back({window, id, intervalMs, m_now + intervalMs, m_nextOrder++, std::move(onTick)});
    return id;
}

bool FakeEventLoop::stopTimer(Window* window, UINT_PTR id)
{
    // Recorded even when no such timer exists; stopTimers and replaced timers leave no record
    // here.
    killedTimers.push_back(id);
    return removeTimer(window, id);
}

bool FakeEventLoop::removeTimer(Window* window, UINT_PTR id)
{
    const auto found = std::find_if(m_timers.begin(), m_timers.end(),
                                    [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    if (found == m_timers.end())
        return false;
    m_timers.erase(found);
    return true;
}

void FakeEventLoop::stopTimers(Window* window)
{
    std::erase_if(m_timers, [&](const Timer& timer) { return timer.window == window; });
}

bool FakeEventLoop::hasTimer(Window* window, UINT_PTR id) const
{
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const Timer& timer) { return timer.window == window && timer.id == id; });
}

FakeEventLoop::Timer* FakeEventLoop::nextDue(DWORD limit)
{
    Timer* next = nullptr;
    for (Timer& timer : m_timers) {
        if (timer.due > limit)
            continue;
        // Timers due at the same time fire in the order they were started or last rescheduled.
        if (!next || timer.due < next->due || (timer.due == next->due && timer.order < next->order))
            next = &timer;
    }
    return next;
}

void FakeEventLoop::advance(DWORD milliseconds)
{
    if (m_sessions.empty())
        return;
    ModalSession& session = *m_sessions.back();
    const DWORD target = m_now + milliseconds;
    while (!session.ended()) {
        Timer* timer = nextDue(target);
        if (!timer)
            break;
        // The clock stands at the due time during the tick: with an interval of 100, advancing 250
        // from the start ticks at 100 and 200. Rescheduling comes before the tick, since the tick
        // may remove the timer and leave this pointer invalid.
        m_now = timer->due;
        timer->due += timer->interval;
        timer->order = m_nextOrder++;
        // The tick may stop or restart timers, so it runs on its own copy.
        const std::function<void()> tick = timer->onTick;
        tick();
    }
    // When a tick ends the session, the clock stays at that tick's time.
    if (!session.ended())
        m_now = target;
}

}  // namespace platform::fake
