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
// A census lists the processes whenever a pid has been allocated lately (the
// kernel's last pid in loadavg; without it, every time). Under the kernel's proc
// file system, which places each pid's entry by the pid, it lists only the pids
// allocated since the last census, and all of them again only when the pids have
// wrapped around or the known processes have grown well past the last full
// listing (processes that ended are dropped only when looked at). It reads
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
    // The listing of all processes, and the known ones with those whose pids lie
    // from first to last.
    void list();
    void listNew(pid_t first, pid_t last);
    bool canListOnlyNew(std::optional<pid_t> lastPid) const;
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
    // The last pid allocated at the previous census and at the one before.
    std::optional<pid_t> m_lastPid;
    std::optional<pid_t> m_lastPidBefore;
    // Where the next turn of looking again at settled processes starts.
    pid_t m_turnFrom = 0;
    // The first process the last census counted; its name is read only when asked for.
    std::optional<pid_t> m_firstCounted;
    // Whether the directory is the kernel's proc file system of this PID namespace,
    // where the pids allocated since a census can be listed on their own.
    bool m_listsByLastPid = false;
    // The position of a pid's entry less the pid; absent when the directory places
    // its entries otherwise.
    std::optional<long> m_positionOffset;
    // The pids listed as new, before they go into the listing.
    std::vector<Listed> m_new;
    // The number of processes the last full listing found.
    std::size_t m_fullListingSize = 0;
};

}  // namespace platform
