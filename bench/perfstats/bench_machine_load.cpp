// Makes the machine busy inside the namespaces it runs in (a PID and a network
// namespace of its own, so that nothing else is disturbed): idle processes, open
// loopback connections, and now and then a new connection or a new process. Prints
// "ready" once the load stands and keeps it up until its standard input closes.
//
// Usage: bench_machine_load PROCESSES CONNECTIONS NEW_CONNECTION_MS NEW_PROCESS_MS
// (an interval of 0 makes none).
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "BusyServer.h"

namespace {

// Children that wait, doing nothing, until the pipe is closed.
std::vector<pid_t> startIdleProcesses(int count, int wait, int release)
{
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(release);
            char byte;
            while (::read(wait, &byte, 1) > 0) {}
            ::_exit(0);
        }
        if (child < 0)
            break;
        children.push_back(child);
    }
    return children;
}

void every(std::chrono::milliseconds interval, const std::atomic<bool>& stop, auto&& action)
{
    if (interval.count() == 0)
        return;
    for (auto next = std::chrono::steady_clock::now(); !stop; std::this_thread::sleep_until(next += interval))
        action();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PROCESSES CONNECTIONS NEW_CONNECTION_MS NEW_PROCESS_MS\n", argv[0]);
        return 2;
    }
    const int processes = std::atoi(argv[1]);
    const int connections = std::atoi(argv[2]);
    const std::chrono::milliseconds newConnection(std::atoi(argv[3]));
    const std::chrono::milliseconds newProcess(std::atoi(argv[4]));
    int pipe[2];
    if (::pipe(pipe) != 0)
        return 1;
    const std::vector<pid_t> idle = startIdleProcesses(processes, pipe[0], pipe[1]);
    // A new connection takes the place of the oldest, so the number stays.
    BusyServer connected(BusyServer::Serves::kOtherThingsOnly, connections);
    if (static_cast<int>(idle.size()) < processes || !connected.isValid()) {
        std::fprintf(stderr, "made only %zu of %d processes, or not the %d connections\n", idle.size(), processes,
                     connections);
        return 1;
    }

    std::atomic<bool> stop = false;
    std::thread connecting([&] { every(newConnection, stop, [&] { connected.openUnrelatedConnection(); }); });
    std::thread spawning([&] {
        every(newProcess, stop, [] {
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit(0);
            if (child > 0)
                ::waitpid(child, nullptr, 0);
        });
    });
    std::printf("ready\n");
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {}
    stop = true;
    connecting.join();
    spawning.join();
    ::close(pipe[1]);
    for (const pid_t child : idle)
        ::waitpid(child, nullptr, 0);
    return 0;
}
