#include "platform/linux/startup/StandardStreams.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

void onBrokenPipe(int) {}

}  // namespace

void openClosedStandardStreams()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number is the one just found closed.
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != descriptor)
            close(opened);
    }
}

void surviveLostOutput()
{
    struct sigaction previous = {};
    sigaction(SIGPIPE, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN)
        return;
    // A handler that does nothing rather than SIG_IGN: a handler is reset on
    // exec, so the programs started from here (xdg-open, pkttyagent) get the
    // default behaviour back, which an ignored signal would pass on to them.
    struct sigaction action = {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace platform
