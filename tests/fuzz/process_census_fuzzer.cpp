// Builds a proc root from arbitrary text and counts its emulators. Each line makes
// one entry, up to 64:
//   <state><name>[TAB<exe>]  a process: a stat line with the name (cut at 64 bytes,
//                            as the kernel does) and the state (the first byte, or
//                            a state picked by it), and an exe link to <exe> when
//                            it is not empty;
//   !<text>                  a process whose stat file holds <text>;
//   #<text>                  an entry that is no process and must not be counted;
//   %<text>                  the load average line, with or without a last pid.
#include <unistd.h>

#include <array>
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
constexpr std::string_view kStates = "RSDZTtXxKWPI";

// What the census should take for the executable's name.
std::string_view baseName(std::string_view target)
{
    constexpr std::string_view kDeleted = " (deleted)";
    if (target.ends_with(kDeleted))
        target.remove_suffix(kDeleted.size());
    return target.substr(target.rfind('/') + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchDirectory proc;
    proc.clear();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::uint32_t expected = 0;
    std::uint32_t unknown = 0;
    for (int entry = 1; !text.empty() && entry <= kMostEntries; ++entry) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        const std::string pid = std::to_string(entry);
        if (line.starts_with('%')) {
            proc.write("loadavg", line.substr(1));
            continue;
        }
        if (line.starts_with('#')) {
            proc.write("self" + pid + "/stat", line.substr(1));
            continue;
        }
        if (line.starts_with('!')) {
            proc.write(pid + "/stat", line.substr(1));
            ++unknown;
            continue;
        }
        const char first = line.empty() ? 'S' : line[0];
        const char state = kStates.find(first) != std::string_view::npos
            ? first
            : kStates[static_cast<unsigned char>(first) % kStates.size()];
        const std::string_view rest = line.empty() ? line : line.substr(1);
        const std::string_view name = rest.substr(0, std::min<std::size_t>(rest.find('\t'), 64));
        std::string exe(rest.find('\t') == std::string_view::npos ? std::string_view()
                                                                  : rest.substr(rest.find('\t') + 1));
        exe = exe.substr(0, exe.find('\0'));
        proc.write(pid + "/stat",
                   pid + " (" + std::string(name) + ") " + state
                       + " 1 1 1 0 -1 4194560 210 0 0 0 5 3 0 0 20 0 1 0 0 8835072 321\n");
        if (!exe.empty() && ::symlink(exe.c_str(), (proc.path() / pid / "exe").c_str()) != 0)
            exe.clear();
        if (state != 'Z' && state != 'X'
            && (ProcessCensus::isVirtualMachineName(name)
                || (!exe.empty() && ProcessCensus::isVirtualMachineName(baseName(exe)))))
            ++expected;
    }

    const auto census = ProcessCensus::open(proc.path());
    FUZZ_CHECK(census != nullptr);
    const std::uint32_t count = census->countVirtualMachines();
    // A stat file of arbitrary text may or may not read as an emulator.
    FUZZ_CHECK(count >= expected && count <= expected + unknown);
    // A census taken again of the same processes counts the same.
    FUZZ_CHECK(census->countVirtualMachines() == count);
    return 0;
}
