#include "platform/linux/console/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// The write end of the pipe of the instance that is listening; a signal handler may only write to it.
volatile sig_atomic_t g_signalPipe = -1;

void onTerminationSignal(int signal)
{
    const int descriptor = g_signalPipe;
    if (descriptor < 0)
        return;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(descriptor, &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : m_onSignal(std::move(onSignal))
{
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        char buffer[16];
        while (read(m_pipe[0], buffer, sizeof buffer) > 0) {}
        m_onSignal();
    });
    g_signalPipe = m_pipe[1];
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &m_previous[i]);
        // Whoever started us ignored it (nohup, a background job of a script): it stays ignored.
        if (m_previous[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (m_pipe[0] < 0)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
    g_signalPipe = -1;
    m_notifier.reset();
    close(m_pipe[0]);
    close(m_pipe[1]);
}

}  // namespace platform
