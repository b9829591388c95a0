#include "platform/linux/perfstats/ProcessCensus.h"

#include <limits.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/linux/perfstats/BootTicks.h"
#include "platform/linux/perfstats/ProcFile.h"

namespace platform {
namespace {

// The emulators and virtual machines, by the names their processes run under. A
// machine of QEMU's is qemu-system-<guest architecture>, so that family goes by its
// prefix; every other name must match whole, so that tools beside an emulator
// (qemu-img, VBoxSVC, the VirtualBox manager) and names that merely start alike do
// not count.
constexpr std::string_view kQemuSystemPrefix = "qemu-system-";
constexpr std::array<std::string_view, 13> kNames{
    // DOS emulators: DOSBox and its forks, dosemu (and the binary its script starts),
    // PCem (its Linux build), 86Box, Bochs.
    "dosbox", "dosbox-x", "dosbox-staging", "dosemu", "dosemu.bin", "pcem", "86Box", "bochs",
    // Desktop virtual machines: QEMU with KVM, VirtualBox's VM processes, VMware's.
    "qemu-kvm", "VirtualBoxVM", "VBoxHeadless", "VBoxSDL", "vmware-vmx"};

// How long a new process is looked at on every census, and how many settled ones
// are looked at again per census.
constexpr int kWatchedSeconds = 2;
constexpr std::size_t kTurnSize = 4;
// Processes that ended are dropped only when looked at; a full listing drops them
// all once the known ones have grown this far past the last such listing.
constexpr std::size_t kGrowthBeforeFullListing = 256;

bool isProcessId(const char* name)
{
    if (*name == '\0')
        return false;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

std::optional<pid_t> processId(const dirent& entry)
{
    if (!isProcessId(entry.d_name))
        return std::nullopt;
    pid_t pid = 0;
    const char* end = entry.d_name + std::strlen(entry.d_name);
    const auto [last, error] = std::from_chars(entry.d_name, end, pid);
    if (error != std::errc() || last != end)
        return std::nullopt;
    return pid;
}

// Whether the directory is the kernel's proc file system of this process's own PID
// namespace, whose last pid loadavg gives: under /proc of another, such as that of
// the parent namespace when it was not mounted anew, the pids differ.
bool listsThisPidNamespace(int procFd)
{
    struct statfs fileSystem {};
    if (::fstatfs(procFd, &fileSystem) != 0 || fileSystem.f_type != PROC_SUPER_MAGIC)
        return false;
    std::array<char, 32> self{};
    const ssize_t length = ::readlinkat(procFd, "self", self.data(), self.size() - 1);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(self.data(), self.data() + std::max<ssize_t>(length, 0), pid);
    return length > 0 && error == std::errc() && end == self.data() + length && pid == ::getpid();
}

// "<pid>/<file>", or an empty string when the pid is too long to be one.
std::array<char, NAME_MAX + 8> processPath(pid_t pid, std::string_view file)
{
    std::array<char, NAME_MAX + 8> path{};
    const auto [end, error] = std::to_chars(path.data(), path.data() + NAME_MAX, pid);
    if (error != std::errc() || static_cast<std::size_t>(path.data() + path.size() - end) <= file.size() + 1)
        return {};
    *end = '/';
    std::memcpy(end + 1, file.data(), file.size());
    return path;
}

// What the census needs of /proc/<pid>/stat: "<pid> (<name>) <state> ..." with the
// start time as the 22nd field. The name may hold spaces and parentheses, so it
// ends at the last ')'.
struct StatLine {
    std::string_view name;
    char state;
    std::uint64_t startTime;
};

std::optional<StatLine> parseStat(std::string_view text)
{
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open || close + 2 >= text.size()
        || text[close + 1] != ' ')
        return std::nullopt;
    StatLine line{text.substr(open + 1, close - open - 1), text[close + 2], 0};
    // The state is the 3rd field; skip the 4th to the 21st.
    std::size_t at = close + 3;
    for (int field = 4; field < 22; ++field) {
        at = text.find(' ', at + 1);
        if (at == std::string_view::npos)
            return std::nullopt;
    }
    const char* first = text.data() + at + 1;
    const char* last = text.data() + text.size();
    if (std::from_chars(first, last, line.startTime).ec != std::errc())
        return std::nullopt;
    return line;
}

// The base name of the executable, empty when it cannot be read: a kernel thread, a
// zombie, another user's process. A replaced or removed executable reads with a
// suffix that is not part of its name.
std::string_view executableName(int procFd, pid_t pid, std::array<char, PATH_MAX>& buffer)
{
    const auto path = processPath(pid, "exe");
    const ssize_t length = ::readlinkat(procFd, path.data(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) == buffer.size())
        return {};
    std::string_view target(buffer.data(), static_cast<std::size_t>(length));
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.ends_with(kDeleted))
        target.remove_suffix(kDeleted.size());
    return target.substr(target.rfind('/') + 1);
}

}  // namespace

std::unique_ptr<ProcessCensus> ProcessCensus::open(const std::filesystem::path& procRoot)
{
    DIR* directory = ::opendir(procRoot.c_str());
    if (!directory)
        return nullptr;
    return std::unique_ptr<ProcessCensus>(new ProcessCensus(directory));
}

ProcessCensus::ProcessCensus(DIR* procDirectory)
    : m_procDirectory(procDirectory),
      m_watchedTicks(kWatchedSeconds * static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK)))
{
    m_listsByLastPid = listsThisPidNamespace(::dirfd(procDirectory));
}

ProcessCensus::~ProcessCensus()
{
    ::closedir(m_procDirectory);
}

std::uint32_t ProcessCensus::countVirtualMachines()
{
    // While no pid has been allocated there is no new process to find, and the
    // known ones are gone through as if listed: those that have ended drop out when
    // they are looked at, the rest count as before. A process is listed a moment
    // after its pid is allocated, so a pid is listed at two censuses: the one that
    // sees it allocated, and the next.
    const std::optional<pid_t> lastPid = readLastPid();
    if (!lastPid || lastPid != m_lastPidBefore) {
        if (canListOnlyNew(lastPid))
            listNew(*m_lastPidBefore + 1, *lastPid);
        else
            list();
    } else {
        m_listing.clear();
        for (const Process& process : m_known)
            m_listing.push_back({process.pid, process.inode});
    }
    const std::uint64_t now = ticksSinceBoot();
    std::size_t turn = 0;
    pid_t turnNext = 0;
    std::uint32_t count = 0;
    auto known = m_known.begin();
    m_next.clear();
    m_firstCounted.reset();
    for (const Listed& listed : m_listing) {
        // Known processes that are no longer listed are forgotten here.
        while (known != m_known.end() && known->pid < listed.pid)
            ++known;
        const bool isKnown = known != m_known.end() && known->pid == listed.pid && known->inode == listed.inode;
        bool look = !isKnown || isWatched(*known, now);
        if (!look && turn < kTurnSize && listed.pid >= m_turnFrom) {
            look = true;
            ++turn;
            turnNext = listed.pid + 1;
        }
        const std::optional<Process> process = look ? examine(listed) : std::optional<Process>(*known);
        if (!process)
            continue;
        m_next.push_back(*process);
        if (!process->counted)
            continue;
        if (count++ == 0)
            m_firstCounted = process->pid;
    }
    // A turn that reached the last process starts again from the first.
    m_turnFrom = turn < kTurnSize ? 0 : turnNext;
    m_known.swap(m_next);
    m_lastPidBefore = m_lastPid;
    m_lastPid = lastPid;
    return count;
}

bool ProcessCensus::canListOnlyNew(std::optional<pid_t> lastPid) const
{
    // A last pid below an earlier one has wrapped around.
    return m_positionOffset && lastPid && m_lastPid && m_lastPidBefore && *lastPid >= *m_lastPid
        && *m_lastPid >= *m_lastPidBefore && m_known.size() <= m_fullListingSize + kGrowthBeforeFullListing;
}

void ProcessCensus::list()
{
    ::rewinddir(m_procDirectory);
    m_listing.clear();
    // The kernel's proc file system places the entry of each pid at a fixed distance
    // from the pid, whether or not the process runs; the distance is learnt here.
    std::optional<long> offset;
    bool sameOffset = m_listsByLastPid;
    for (;;) {
        // Before an entry is read, the position is that of the entry itself.
        const long position = ::telldir(m_procDirectory);
        const dirent* entry = ::readdir(m_procDirectory);
        if (!entry)
            break;
        const std::optional<pid_t> pid = processId(*entry);
        if (!pid)
            continue;
        m_listing.push_back({*pid, entry->d_ino});
        if (offset && *offset != position - *pid)
            sameOffset = false;
        offset = position - *pid;
    }
    m_positionOffset = sameOffset ? offset : std::nullopt;
    // The kernel lists in the order of the pids already; a directory of plain files need not.
    const auto byPid = [](const Listed& a, const Listed& b) { return a.pid < b.pid; };
    if (!std::ranges::is_sorted(m_listing, byPid))
        std::ranges::sort(m_listing, byPid);
    m_fullListingSize = m_listing.size();
}

void ProcessCensus::listNew(pid_t first, pid_t last)
{
    m_new.clear();
    ::seekdir(m_procDirectory, first + *m_positionOffset);
    while (const dirent* entry = ::readdir(m_procDirectory)) {
        const std::optional<pid_t> pid = processId(*entry);
        if (!pid || *pid < first)
            continue;
        if (*pid > last)
            break;
        m_new.push_back({*pid, entry->d_ino});
    }
    // Into the known processes, in the order of the pids; a process listed as new
    // before counts as listed again.
    m_listing.clear();
    auto known = m_known.begin();
    for (const Listed& listed : m_new) {
        for (; known != m_known.end() && known->pid <= listed.pid; ++known) {
            if (known->pid < listed.pid)
                m_listing.push_back({known->pid, known->inode});
        }
        m_listing.push_back(listed);
    }
    for (; known != m_known.end(); ++known)
        m_listing.push_back({known->pid, known->inode});
}

std::optional<pid_t> ProcessCensus::readLastPid() const
{
    std::array<char, 128> buffer;
    const std::optional<std::string_view> read = readProcFileAt(::dirfd(m_procDirectory), "loadavg", buffer);
    if (!read || read->empty())
        return std::nullopt;
    // "0.52 0.58 0.59 2/286 12345": the last field is the pid allocated last.
    std::string_view text = *read;
    while (text.ends_with('\n'))
        text.remove_suffix(1);
    const std::string_view field = text.substr(text.rfind(' ') + 1);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), pid);
    if (error != std::errc() || end != field.data() + field.size() || field.empty())
        return std::nullopt;
    return pid;
}

std::optional<ProcessCensus::Process> ProcessCensus::examine(const Listed& listed) const
{
    const int procFd = ::dirfd(m_procDirectory);
    const auto statPath = processPath(listed.pid, "stat");
    std::array<char, 1024> buffer;
    const std::optional<std::string_view> text = readProcFileAt(procFd, statPath.data(), buffer);
    if (!text || text->empty())
        return std::nullopt;
    const std::optional<StatLine> stat = parseStat(*text);
    if (!stat)
        return std::nullopt;

    Process process{listed.pid, listed.inode, stat->startTime, false};
    // A zombie has exited and waits only to be reaped; a dead process is on its way out.
    if (stat->state == 'Z' || stat->state == 'X')
        return process;
    std::array<char, PATH_MAX> exe;
    process.counted = isVirtualMachineName(stat->name) || isVirtualMachineName(executableName(procFd, listed.pid, exe));
    return process;
}

std::optional<ProcessCensus::CountedProcess> ProcessCensus::oneCounted() const
{
    if (!m_firstCounted)
        return std::nullopt;
    const int procFd = ::dirfd(m_procDirectory);
    std::array<char, PATH_MAX> exe;
    const std::string_view executable = executableName(procFd, *m_firstCounted, exe);
    if (isVirtualMachineName(executable))
        return CountedProcess{*m_firstCounted, std::string(executable)};
    std::array<char, 1024> buffer;
    const std::optional<std::string_view> text =
        readProcFileAt(procFd, processPath(*m_firstCounted, "stat").data(), buffer);
    const std::optional<StatLine> stat = text ? parseStat(*text) : std::nullopt;
    if (!stat)
        return std::nullopt;
    return CountedProcess{*m_firstCounted, std::string(stat->name)};
}

bool ProcessCensus::isWatched(const Process& process, std::uint64_t now) const
{
    return process.counted || process.startTime + m_watchedTicks > now;
}

bool ProcessCensus::isVirtualMachineName(std::string_view name)
{
    return (name.starts_with(kQemuSystemPrefix) && name.size() > kQemuSystemPrefix.size())
        || std::ranges::find(kNames, name) != kNames.end();
}

}  // namespace platform
