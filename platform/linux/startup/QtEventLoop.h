#pragma once
#include <QEventLoop>
#include <QTimer>
#include <map>
#include <memory>
#include <utility>

#include "platform/services/EventLoop.h"

namespace platform {

// The thread's message loop on Qt: a nested QEventLoop per modal run and a QTimer per timer.
class QtEventLoop final : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;

    void runModal(ModalSession& session) override;
    void endModal(ModalSession& session) override;
    UINT_PTR startTimer(Window* window, UINT_PTR id, UINT intervalMs, std::function<void()> onTick) override;
    bool stopTimer(Window* window, UINT_PTR id) override;
    void stopTimers(Window* window) override;

private:
    void restartThreadTimers();

    using TimerKey = std::pair<Window*, UINT_PTR>;
    std::map<ModalSession*, QEventLoop*> m_runs;
    std::map<TimerKey, std::unique_ptr<QTimer>> m_timers;
    UINT_PTR m_nextThreadTimerId = 1;
};

}  // namespace platform
