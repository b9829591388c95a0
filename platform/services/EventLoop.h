#pragma once
#include <exception>
#include <functional>

#include "platform/WinTypes.h"

namespace platform {

class DialogWindow;
class Window;

// One modal run of a dialog, as the event loop sees it.
class ModalSession {
public:
    virtual ~ModalSession() = default;
    virtual bool ended() const = 0;
    virtual UINT templateId() const = 0;
    virtual DialogWindow& window() = 0;
    // Ends the run with -1: for a loop that must give up.
    virtual void abandon() = 0;
    // Ends the run because a handler failed; the run's caller rethrows the exception.
    virtual void fail(std::exception_ptr failure) = 0;
};

// The thread's message loop: modal runs and timers. Timers fire only while a
// modal run (or a message box) is in progress.
class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Returns once the session has ended.
    virtual void runModal(ModalSession& session) = 0;
    // Called by the framework when a running session ends.
    virtual void endModal(ModalSession& session) = 0;

    // Starts or restarts a timer. window null: a thread timer whose identifier the
    // loop chooses (id is ignored). Returns the timer's identifier, 0 on failure.
    virtual UINT_PTR startTimer(Window* window, UINT_PTR id, UINT intervalMs, std::function<void()> onTick) = 0;
    virtual bool stopTimer(Window* window, UINT_PTR id) = 0;
    // Stops every timer of a window that is going away.
    virtual void stopTimers(Window* window) = 0;
};

}  // namespace platform
