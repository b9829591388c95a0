#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include <dirent.h>

namespace platform {

// Counts the running DOS emulators and virtual machines by the process names
// under a proc root.
class ProcessCensus {
public:
    // Null when the proc root cannot be read.
    static std::unique_ptr<ProcessCensus> open(const std::filesystem::path& procRoot);
    ~ProcessCensus();
    ProcessCensus(const ProcessCensus&) = delete;
    ProcessCensus& operator=(const ProcessCensus&) = delete;

    std::uint32_t countVirtualMachines();

    // name: a process name as /proc/<pid>/comm gives it, cut by the kernel at 15 characters.
    static bool isVirtualMachineName(std::string_view name);

private:
    explicit ProcessCensus(DIR* procDirectory);

    // Kept open between censuses: the kernel lists the live processes afresh on every rewind.
    DIR* m_procDirectory;
};

}  // namespace platform
