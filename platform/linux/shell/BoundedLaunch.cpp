/*
 * Starts a program without a shell and turns the way it ends into an Outcome, waiting no longer
 * than a bound. run() spawns the child and asks the kernel for a pidfd; with one it sleeps in poll
 * until the child ends, without one it asks waitpid every few milliseconds. A child that outlives
 * the pidfd wait is handed to a notifier on Qt's event loop, which must be running for the child
 * to be collected.
 */
#include "platform/linux/shell/BoundedLaunch.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {
namespace {

constexpr int kMissingFileStatus = 2;

// Our environment with the entries put in, each replacing one of its name.
std::vector<QByteArray> environmentWith(const QStringList& entries)
{
    std::vector<QByteArray> result;
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray existing(*variable);
        // The '=' stays in the name so that only whole names match: "PATH=" is not replaced by an
        // entry "PATHEXT=x".
        const QByteArray name = existing.left(existing.indexOf('=') + 1);
        const bool replaced = std::any_of(entries.begin(), entries.end(), [&](const QString& entry) {
            return QFile::encodeName(entry).startsWith(name);
        });
        if (!replaced)
            result.push_back(existing);
    }
    for (const QString& entry : entries)
        result.push_back(QFile::encodeName(entry));
    return result;
}

pid_t spawn(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    // These arrays own the bytes that argv points to, as variables does for envp, so they must
    // stay unchanged until the spawn call returns.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // The spawn call takes no counts; a null pointer ends each list.
    argv.push_back(nullptr);
    std::vector<QByteArray> variables = environmentWith(environment);
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The opener reads nothing: a terminal the program runs on stays the program's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // Searches PATH when the program's name has no slash. The error comes as the return value, not
    // in errno.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

BoundedLaunch::Outcome outcomeOf(int status)
{
    // A child killed by a signal has no exit status to read, so this test must come first. Of the
    // exit statuses, 0 is success, 2 a missing file, and 1 or 3 plain failure.
    if (!WIFEXITED(status))
        return BoundedLaunch::Outcome::kFailed;
    if (WEXITSTATUS(status) == 0)
        return BoundedLaunch::Outcome::kSucceeded;
    return WEXITSTATUS(status) == kMissingFileStatus ? BoundedLaunch::Outcome::kNotFound
                                                     : BoundedLaunch::Outcome::kFailed;
}

// Reaps a child that outlived the wait once it ends, so that it leaves no zombie.
void reapLater(pid_t pid, int processFd)
{
    if (!QCoreApplication::instance()) {
        close(processFd);
        return;
    }
    // Owned by the application object, as it has to outlive this call.
    auto* notifier = new QSocketNotifier(processFd, QSocketNotifier::Read, QCoreApplication::instance());
    // The lambda copies pid and the descriptor, since it runs long after this function has
    // returned.
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pid, processFd] {
        waitpid(pid, nullptr, WNOHANG);
        // Switched off before the close, so that the event loop does not watch a closed descriptor
        // whose number may be reused. The notifier is deleted later because it is still emitting
        // the signal that runs this code.
        notifier->setEnabled(false);
        close(processFd);
        notifier->deleteLater();
    });
}

// Waits with a child's pidfd, which becomes readable when the child ends.
BoundedLaunch::Outcome waitWithProcessFd(pid_t pid, int processFd, std::chrono::milliseconds bound)
{
    pollfd entry{processFd, POLLIN, 0};
    int ready;
    do
        ready = poll(&entry, 1, static_cast<int>(bound.count()));
    while (ready < 0 && errno == EINTR);
    // Zero means the bound ran out, below zero that poll failed; in both cases the child's end has
    // not been seen, and the descriptor passes to reapLater, which closes it.
    if (ready <= 0) {
        reapLater(pid, processFd);
        return BoundedLaunch::Outcome::kStillRunning;
    }
    close(processFd);
    int status = 0;
    // The child has already ended, so this collects its status without a real wait; only an
    // interrupting signal makes it try again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return outcomeOf(status);
}

// Without pidfds (kernels before 5.3) the child is asked after now and then.
BoundedLaunch::Outcome waitByPolling(pid_t pid, std::chrono::milliseconds bound)
{
    constexpr std::chrono::milliseconds kStep{10};
    // The first look comes at once, so a quick child costs no sleep. With a bound of 2000 ms the
    // looks fall at 0, 10, 20 and so on up to 2000.
    for (std::chrono::milliseconds waited{0}; waited <= bound; waited += kStep) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return outcomeOf(status);
        // waitpid gives 0 while the child runs. An error other than an interruption means its
        // status cannot be learned, and asking again would not help.
        if (ended < 0 && errno != EINTR)
            return BoundedLaunch::Outcome::kFailed;
        usleep(static_cast<useconds_t>(std::chrono::microseconds(kStep).count()));
    }
    return BoundedLaunch::Outcome::kStillRunning;
}

}  // namespace

BoundedLaunch::Outcome BoundedLaunch::run(const QString& program, const QStringList& arguments,
                                          std::chrono::milliseconds bound, const QStringList& environment)
{
    const pid_t pid = spawn(program, arguments, environment);
    if (pid < 0)
        return Outcome::kNotStarted;
    // The number cannot pass to another process in between, because an ended child keeps its pid
    // until it is waited for. A negative result selects the polling wait.
    const int processFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    return processFd >= 0 ? waitWithProcessFd(pid, processFd, bound) : waitByPolling(pid, bound);
}

}  // namespace platform
