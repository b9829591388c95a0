#include "platform/linux/perfstats/ProcessCensus.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {
namespace {

// Emulators run under names that carry the version or the guest architecture.
constexpr std::array<std::string_view, 3> kNamePrefixes{"dosbox", "dosemu", "qemu-system-"};
constexpr std::array<std::string_view, 5> kExactNames{"qemu-kvm", "VirtualBoxVM", "VBoxHeadless", "VBoxSDL",
                                                      "vmware-vmx"};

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

// The process name, or an empty view when the process went away after the listing.
std::string_view readName(int procFd, const char* processId, std::array<char, 64>& buffer)
{
    constexpr std::string_view kFile = "/comm";
    std::array<char, NAME_MAX + kFile.size() + 1> path;
    const std::size_t idLength = std::strlen(processId);
    if (idLength > NAME_MAX)
        return {};
    std::memcpy(path.data(), processId, idLength);
    std::memcpy(path.data() + idLength, kFile.data(), kFile.size());
    path[idLength + kFile.size()] = '\0';

    const int fd = ::openat(procFd, path.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    const ssize_t length = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    if (length <= 0)
        return {};
    const std::string_view content(buffer.data(), static_cast<std::size_t>(length));
    return content.substr(0, content.find('\n'));
}

}  // namespace

std::unique_ptr<ProcessCensus> ProcessCensus::open(const std::filesystem::path& procRoot)
{
    DIR* directory = ::opendir(procRoot.c_str());
    if (!directory)
        return nullptr;
    return std::unique_ptr<ProcessCensus>(new ProcessCensus(directory));
}

ProcessCensus::ProcessCensus(DIR* procDirectory) : m_procDirectory(procDirectory) {}

ProcessCensus::~ProcessCensus()
{
    ::closedir(m_procDirectory);
}

std::uint32_t ProcessCensus::countVirtualMachines()
{
    ::rewinddir(m_procDirectory);
    const int procFd = ::dirfd(m_procDirectory);
    std::array<char, 64> buffer;
    std::uint32_t count = 0;
    while (const dirent* entry = ::readdir(m_procDirectory)) {
        if (isProcessId(entry->d_name) && isVirtualMachineName(readName(procFd, entry->d_name, buffer)))
            ++count;
    }
    return count;
}

bool ProcessCensus::isVirtualMachineName(std::string_view name)
{
    return std::ranges::any_of(kNamePrefixes, [name](std::string_view prefix) { return name.starts_with(prefix); })
        || std::ranges::find(kExactNames, name) != kExactNames.end();
}

}  // namespace platform
