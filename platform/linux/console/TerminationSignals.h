#pragma once
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <signal.h>

namespace platform {

// While it exists, SIGINT, SIGTERM and SIGHUP no longer end the process but call
// the handler from the event loop, so that stopping a job can cancel cleanly.
// A signal that was ignored when it was made stays ignored.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

    std::function<void()> m_onSignal;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous[3] = {};
};

}  // namespace platform
