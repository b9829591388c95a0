// Feeds arbitrary text to the reader of the kernel's TCP counters, parsed directly
// and read from a file as the kernel's.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzCheck.h"
#include "ScratchDirectory.h"
#include "platform/linux/perfstats/TcpOpenCounter.h"

using platform::TcpOpenCounter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<TcpOpenCounter::Opens> parsed = TcpOpenCounter::parse(text);
    // A count needs both columns named, and a second Tcp line.
    FUZZ_CHECK(
        !parsed
        || (text.find("ActiveOpens") != std::string_view::npos && text.find("PassiveOpens") != std::string_view::npos));

    static ScratchDirectory proc;
    proc.write("snmp", text);
    // A file the reader takes whole gives what parsing its text gives.
    if (size < 8 * 1024)
        FUZZ_CHECK(TcpOpenCounter(proc.path() / "snmp").read() == parsed);
    return 0;
}
