/*
 * Runs an operation in a forked child and brings its bytes back through a pipe, giving up after
 * kBoundMs. The parent closes its write end before reading, since the end of the data shows only
 * once no writer is left.
 */
#include "tests/settings/BoundedChild.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDeadlineTimer>

std::optional<QByteArray> BoundedChild::run(const std::function<QByteArray()>& operation)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray result = operation();
        const bool sent = ::write(channel[1], result.constData(), result.size()) == result.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);

    QByteArray result;
    bool ended = false;
    const QDeadlineTimer deadline(kBoundMs);
    while (!ended) {
        pollfd ready{channel[0], POLLIN, 0};
        const int remaining = static_cast<int>(deadline.remainingTime());
        if (remaining <= 0 || ::poll(&ready, 1, remaining) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got <= 0)
            ended = got == 0;
        else
            result.append(buffer, got);
    }
    ::close(channel[0]);
    // Killing comes before waitpid, which would otherwise wait for a child that is stuck.
    if (!ended)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

void BoundedChild::becomeNobody()
{
    constexpr uid_t kNobody = 65534;
    // Groups go first and the user id last, because giving up root also gives up the right to
    // change groups. Called inside the operation, a failure exits with 3, and run() returns
    // nullopt.
    if (::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0
            || ::setresuid(kNobody, kNobody, kNobody) != 0))
        ::_exit(3);
}
