#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>

namespace platform {

// Counts the running DOS emulators and virtual machines under a proc root, by the
// name of each process and by the base name of its executable.
//
// A census lists the processes afresh whenever a pid has been handed out lately
// (the kernel's last pid in loadavg; without it, every time), and reads
// a process's files only when it needs to: when it is new (a pid not listed before,
// or listed under another inode, which is how a reused pid shows), while it is young
// (launchers and shells exec into what they start), while it is counted (so that a
// machine that has exited, or exited and is not yet reaped, drops out), and a few at
// a time in turn, for a process that execs into an emulator long after it started.
// The rest costs nothing but its line in the listing.
class ProcessCensus {
public:
    // Null when the proc root cannot be read.
    static std::unique_ptr<ProcessCensus> open(const std::filesystem::path& procRoot);
    ~ProcessCensus();
    ProcessCensus(const ProcessCensus&) = delete;
    ProcessCensus& operator=(const ProcessCensus&) = delete;

    std::uint32_t countVirtualMachines();

    // One process the last census counted, by its pid and the name it was counted
    // by (the executable's, which the kernel does not cut, where that is one);
    // nothing when it counted none or the process has gone since.
    struct CountedProcess {
        pid_t pid;
        std::string name;
    };
    std::optional<CountedProcess> oneCounted() const;

    // name: a process name as /proc/<pid>/comm gives it, cut by the kernel at 15
    // characters, or the base name of an executable.
    static bool isVirtualMachineName(std::string_view name);

private:
    struct Listed {
        pid_t pid;
        ino_t inode;
    };
    struct Process {
        pid_t pid;
        ino_t inode;
        std::uint64_t startTime;  // in clock ticks since boot, as the kernel gives it
        bool counted;
    };

    explicit ProcessCensus(DIR* procDirectory);
    void list();
    std::optional<pid_t> readLastPid() const;
    // Empty when the process went away after the listing.
    std::optional<Process> examine(const Listed& listed) const;
    bool isWatched(const Process& process, std::uint64_t now) const;

    // Kept open between censuses: the kernel lists the live processes afresh on every rewind.
    DIR* m_procDirectory;
    std::uint64_t m_watchedTicks;
    // Both in the order of their pids; the vectors keep their room from census to census.
    std::vector<Listed> m_listing;
    std::vector<Process> m_known;
    std::vector<Process> m_next;
    // The last pid handed out at the previous census, and whether a census has listed
    // since that pid was first seen.
    std::optional<pid_t> m_lastPid;
    bool m_listedCaughtUp = false;
    // Where the next turn of looking again at settled processes starts.
    pid_t m_turnFrom = 0;
    // The first process the last census counted; its name is read only when asked for.
    std::optional<pid_t> m_firstCounted;
};

}  // namespace platform
