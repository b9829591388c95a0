#include "platform/linux/perfstats/NfsServerCounters.h"

#include <array>
#include <charconv>

#include "platform/linux/perfstats/ProcFile.h"

namespace platform {
namespace {

// Field positions in the kernel's format. "io <bytes read> <bytes written>";
// "proc3 <count> <calls per procedure>..." in NFSv3 procedure order, where WRITE is
// procedure 7; "proc4ops <count> <uses per operation>..." in NFSv4 operation order,
// where WRITE is operation 38.
constexpr std::size_t kNfs3ProcWrite = 7;
constexpr std::size_t kNfs4OpWrite = 38;

// The real file is about a kilobyte; more than this is not the kernel's.
constexpr std::size_t kMaximumFileSize = 16 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The index-th word of the line; word 0 is the line's label.
std::optional<std::string_view> word(std::string_view line, std::size_t index)
{
    std::size_t position = 0;
    for (std::size_t current = 0;; ++current) {
        while (position < line.size() && isBlank(line[position]))
            ++position;
        if (position == line.size())
            return std::nullopt;
        std::size_t end = position;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        if (current == index)
            return line.substr(position, end - position);
        position = end;
    }
}

std::optional<std::uint64_t> number(std::optional<std::string_view> text)
{
    if (!text)
        return std::nullopt;
    std::uint64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// One entry of a "<label> <count> <entries>..." line, if the line declares and holds it.
std::optional<std::uint64_t> tableEntry(std::string_view line, std::size_t entry)
{
    const std::optional<std::uint64_t> declared = number(word(line, 1));
    if (!declared || *declared <= entry)
        return std::nullopt;
    return number(word(line, 2 + entry));
}

}  // namespace

NfsServerCounters::NfsServerCounters(std::filesystem::path statisticsFile) : m_statisticsFile(std::move(statisticsFile))
{
}

NfsServerTotals NfsServerCounters::read() const
{
    std::array<char, kMaximumFileSize> buffer;
    const std::optional<std::string_view> text = readProcFile(m_statisticsFile, buffer);
    return text ? parse(*text) : NfsServerTotals{};
}

NfsServerTotals NfsServerCounters::parse(std::string_view text)
{
    NfsServerTotals totals;
    bool seenIo = false, seenProc3 = false, seenProc4Ops = false;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

        const std::optional<std::string_view> label = word(line, 0);
        if (label == "io" && !seenIo) {
            seenIo = true;
            const std::optional<std::uint64_t> read = number(word(line, 1));
            const std::optional<std::uint64_t> written = number(word(line, 2));
            if (read && written) {
                totals.bytesRead = read;
                totals.bytesWritten = written;
            }
        } else if (label == "proc3" && !seenProc3) {
            seenProc3 = true;
            totals.v3Writes = tableEntry(line, kNfs3ProcWrite);
        } else if (label == "proc4ops" && !seenProc4Ops) {
            seenProc4Ops = true;
            totals.v4Writes = tableEntry(line, kNfs4OpWrite);
        }
    }
    return totals;
}

}  // namespace platform
