#include "platform/linux/console/TerminalInput.h"

#include <cerrno>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace platform {
namespace {

// How often a job in the background looks whether it has been brought to the foreground.
constexpr int kForegroundCheckMs = 250;

// Whether the other end of the terminal has gone: a hang-up stays readable for ever.
bool hungUp(int descriptor)
{
    pollfd state{descriptor, POLLIN, 0};
    return poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL));
}

}  // namespace

TerminalInput::TerminalInput(int descriptor, std::function<void()> onEnter)
    : m_descriptor(descriptor), m_onEnter(std::move(onEnter))
{
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readInput(); });
    m_foregroundCheck.setInterval(kForegroundCheckMs);
    QObject::connect(&m_foregroundCheck, &QTimer::timeout, [this] { follow(); });
    follow();
}

TerminalInput::~TerminalInput() = default;

bool TerminalInput::inForeground() const
{
    const pid_t foreground = tcgetpgrp(m_descriptor);
    // A terminal that is not ours to control never stops us for reading it.
    if (foreground < 0)
        return errno == ENOTTY;
    return foreground == getpgrp();
}

void TerminalInput::follow()
{
    if (!m_notifier)
        return;
    const bool foreground = inForeground();
    m_notifier->setEnabled(foreground);
    if (foreground)
        m_foregroundCheck.stop();
    else if (!m_foregroundCheck.isActive())
        m_foregroundCheck.start();
}

void TerminalInput::readInput()
{
    if (!inForeground()) {
        follow();
        return;
    }
    char buffer[256];
    const ssize_t count = read(m_descriptor, buffer, sizeof buffer);
    if (count > 0) {
        if (std::string_view(buffer, static_cast<size_t>(count)).find('\n') != std::string_view::npos)
            m_onEnter();
        return;
    }
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // Ctrl-D reads as nothing once; a terminal that is gone reads so for ever.
    if (hungUp(m_descriptor) || count < 0)
        stop();
}

void TerminalInput::stop()
{
    m_foregroundCheck.stop();
    m_notifier.reset();
}

}  // namespace platform
