#pragma once
#include <functional>
#include <map>
#include <vector>

#include "platform/services/EventLoop.h"

namespace platform::fake {

// A message loop on a manual clock. A modal run calls the test's script once per
// step until the session ends; timers fire only when the script advances the
// clock inside a run. A run without a script, or one that lasts more than
// maxSteps steps, is abandoned, so no test can hang in it.
class FakeEventLoop final : public EventLoop {
public:
    std::function<void(ModalSession&)> onModal;
    int maxSteps = 10000;
    bool gaveUp = false;
    bool failThreadTimers = false;
    bool failWindowTimers = false;
    std::vector<UINT> modalRuns;         // template IDs, in the order the runs started
    std::vector<UINT_PTR> killedTimers;  // identifiers given to stopTimer, in order

    // Moves the clock on, firing every timer that falls due on the way, in order.
    // Stops early when the innermost run ends. Does nothing outside a run.
    void advance(DWORD milliseconds);
    DWORD now() const { return m_now; }
    bool hasTimer(Window* window, UINT_PTR id) const;
    size_t timerCount() const { return m_timers.size(); }

    void runModal(ModalSession& session) override;
    void endModal(ModalSession&) override {}
    UINT_PTR startTimer(Window* window, UINT_PTR id, UINT intervalMs, std::function<void()> onTick) override;
    bool stopTimer(Window* window, UINT_PTR id) override;
    void stopTimers(Window* window) override;

private:
    struct Timer {
        Window* window;
        UINT_PTR id;
        UINT interval;
        DWORD due;
        unsigned long long order;
        std::function<void()> onTick;
    };
    Timer* nextDue(DWORD limit);
    bool removeTimer(Window* window, UINT_PTR id);

    std::vector<ModalSession*> m_sessions;
    std::vector<Timer> m_timers;
    DWORD m_now = 0;
    UINT_PTR m_nextThreadTimerId = 1;
    unsigned long long m_nextOrder = 0;
};

}  // namespace platform::fake
