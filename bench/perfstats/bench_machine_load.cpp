// Makes the machine busy inside the namespaces it runs in (a PID and a network
// namespace of its own, so that nothing else is disturbed): idle processes, open
// loopback connections, and now and then a new connection or a new process. Prints
// "ready" once the load stands and keeps it up until its standard input closes.
//
// Usage: bench_machine_load PROCESSES CONNECTIONS NEW_CONNECTION_MS NEW_PROCESS_MS
// (an interval of 0 makes none).
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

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

class Connections {
public:
    Connections()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 4096) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("listen");
            std::exit(1);
        }
        m_port = ntohs(address.sin_port);
    }

    bool open()
    {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(m_port);
        if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            return false;
        }
        m_open.emplace_back(client, ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC));
        return true;
    }
    void closeOldest()
    {
        ::close(m_open.front().first);
        ::close(m_open.front().second);
        m_open.pop_front();
    }
    std::size_t count() const { return m_open.size(); }

private:
    static sockaddr_in loopback(std::uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    int m_listener;
    std::uint16_t m_port = 0;
    std::deque<std::pair<int, int>> m_open;
};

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
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);

    int pipe[2];
    if (::pipe(pipe) != 0)
        return 1;
    const std::vector<pid_t> idle = startIdleProcesses(processes, pipe[0], pipe[1]);
    Connections open;
    while (static_cast<int>(open.count()) < connections && open.open()) {}
    if (static_cast<int>(idle.size()) < processes || static_cast<int>(open.count()) < connections) {
        std::fprintf(stderr, "made only %zu processes and %zu connections\n", idle.size(), open.count());
        return 1;
    }

    std::atomic<bool> stop = false;
    // A new connection takes the place of the oldest, so the number stays.
    std::thread connecting([&] {
        every(newConnection, stop, [&] {
            if (open.open())
                open.closeOldest();
        });
    });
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
