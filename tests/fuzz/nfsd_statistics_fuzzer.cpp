// Feeds arbitrary text to the reader of the NFS server's statistics, parsed
// directly and read from a file as the kernel's.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzCheck.h"
#include "ScratchDirectory.h"
#include "platform/linux/perfstats/NfsServerCounters.h"

using platform::NfsServerCounters;
using platform::NfsServerTotals;

namespace {

bool hasLineLabelled(std::string_view text, std::string_view label)
{
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r'))
            line.remove_prefix(1);
        if (line.starts_with(label)
            && (line.size() == label.size() || line[label.size()] == ' ' || line[label.size()] == '\t'
                || line[label.size()] == '\r'))
            return true;
    }
    return false;
}

void checkTotals(const NfsServerTotals& totals, std::string_view text)
{
    // Bytes read and written come from one line, so they are there together or not at all.
    FUZZ_CHECK(totals.bytesRead.has_value() == totals.bytesWritten.has_value());
    FUZZ_CHECK(!totals.bytesRead || hasLineLabelled(text, "io"));
    FUZZ_CHECK(!totals.v3Writes || hasLineLabelled(text, "proc3"));
    FUZZ_CHECK(!totals.v4Writes || hasLineLabelled(text, "proc4ops"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const NfsServerTotals parsed = NfsServerCounters::parse(text);
    checkTotals(parsed, text);

    static ScratchDirectory proc;
    proc.write("nfsd", text);
    const NfsServerTotals read = NfsServerCounters(proc.path() / "nfsd").read();
    checkTotals(read, text);
    // A file the reader takes whole gives what parsing its text gives.
    if (size < 16 * 1024)
        FUZZ_CHECK(read == parsed);
    return 0;
}
