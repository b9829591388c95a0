#pragma once
#include <functional>

namespace platform {

class ModalSession;
class Window;

// The modal runs in progress on the thread, innermost last.
class ModalStack {
public:
    // Registers a running modal session for the lifetime of the object.
    class Entry {
    public:
        explicit Entry(ModalSession& session);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
    };

    // The window of the innermost modal run, or null: the owner of a new message box.
    static Window* activeWindow();

    // Runs a handler that the platform calls from its message loop. An exception
    // that leaves it ends the innermost modal run, whose caller rethrows it.
    static void deliver(const std::function<void()>& handler);
};

}  // namespace platform
