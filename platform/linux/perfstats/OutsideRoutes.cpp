#include "platform/linux/perfstats/OutsideRoutes.h"

#include <array>
#include <optional>
#include <utility>

#include "platform/linux/perfstats/ProcFile.h"

namespace platform {
namespace {

constexpr std::string_view kLoopback = "lo";
constexpr std::string_view kSpace = " \t";
// A table of loopback routes alone is a few lines; one that fills the buffer is taken
// to lead off the machine too, rather than read on.
constexpr std::size_t kBufferSize = 8 * 1024;

bool leadsOff(OutsideRoutes::Table table, const std::filesystem::path& file)
{
    std::array<char, kBufferSize> buffer;
    const std::optional<std::string_view> text = readProcFile(file, buffer);
    if (!text)
        return true;
    return text->size() + 512 >= buffer.size() || OutsideRoutes::listsOne(table, *text);
}

}  // namespace

OutsideRoutes::OutsideRoutes(std::filesystem::path procNet) : m_ipv4(procNet / "route"), m_ipv6(procNet / "ipv6_route")
{
}

bool OutsideRoutes::exist() const
{
    return leadsOff(Table::kIpv4, m_ipv4) || leadsOff(Table::kIpv6, m_ipv6);
}

bool OutsideRoutes::listsOne(Table table, std::string_view text)
{
    // IPv4: a heading, then the interface first on each line; IPv6: the interface last.
    bool heading = table == Table::kIpv4;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        const std::size_t end = line.find_last_not_of(kSpace);
        if (end == std::string_view::npos)
            continue;
        line = line.substr(0, end + 1);
        if (std::exchange(heading, false))
            continue;
        const std::string_view device = table == Table::kIpv4 ? line.substr(0, line.find_first_of(kSpace))
                                                              : line.substr(line.find_last_of(kSpace) + 1);
        if (device != kLoopback)
            return true;
    }
    return false;
}

}  // namespace platform
