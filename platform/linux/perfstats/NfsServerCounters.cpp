#include "platform/linux/perfstats/NfsServerCounters.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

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

NfsServerCounters::NfsServerCounters(std::filesystem::path statisticsFile)
    : m_statisticsFile(std::move(statisticsFile))
{
}

NfsServerTotals NfsServerCounters::read() const
{
    const int fd = ::open(m_statisticsFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    std::array<char, kMaximumFileSize> buffer;
    std::size_t length = 0;
    bool complete = false;
    while (length < buffer.size()) {
        const ssize_t count = ::read(fd, buffer.data() + length, buffer.size() - length);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            complete = count == 0;
            break;
        }
        length += static_cast<std::size_t>(count);
    }
    ::close(fd);

    std::string_view text(buffer.data(), length);
    // A cut-off last line could end inside a number and give a wrong total.
    if (!complete) {
        const std::size_t lastNewline = text.rfind('\n');
        text = text.substr(0, lastNewline == std::string_view::npos ? 0 : lastNewline);
    }
    return parse(text);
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
