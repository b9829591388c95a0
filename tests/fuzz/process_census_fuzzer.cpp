// Builds a proc root from arbitrary text and counts its emulators. Each line makes
// one entry, up to 64: a process whose comm file holds the line, or, for a line
// that starts with '#', an entry that is no process and must not be counted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "ScratchDirectory.h"
#include "platform/linux/perfstats/ProcessCensus.h"

using platform::ProcessCensus;

namespace {

// Enough for every kind of entry; more would only slow the fuzzing down.
constexpr int kMostEntries = 64;

// The name the census should see in a comm file: what a read of 64 bytes gives, up to its newline.
std::string_view nameIn(std::string_view comm)
{
    comm = comm.substr(0, 64);
    return comm.substr(0, comm.find('\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchDirectory proc;
    proc.clear();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::uint32_t processes = 0;
    std::uint32_t expected = 0;
    for (int entry = 1; !text.empty() && entry <= kMostEntries; ++entry) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        const bool process = !line.starts_with('#');
        const std::string comm = std::string(line) + '\n';
        proc.write((process ? "" : "self") + std::to_string(entry) + "/comm", comm);
        if (process) {
            ++processes;
            if (ProcessCensus::isVirtualMachineName(nameIn(comm)))
                ++expected;
        }
    }

    const auto census = ProcessCensus::open(proc.path());
    FUZZ_CHECK(census != nullptr);
    const std::uint32_t count = census->countVirtualMachines();
    FUZZ_CHECK(count <= processes);
    FUZZ_CHECK(count == expected);
    // A census taken again of the same processes counts the same.
    FUZZ_CHECK(census->countVirtualMachines() == count);
    return 0;
}
