/*
 * Picks two counters out of the kernel's TCP statistics by name, so their columns may stand
 * anywhere in the line. read() fills a buffer on the stack and parse() walks it with nextWord()
 * and number(), all on views into that buffer; only the finished numbers leave it. A missing or
 * malformed counter yields nothing rather than a zero.
 */
#include "platform/linux/perfstats/TcpOpenCounter.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/linux/perfstats/ProcFile.h"

namespace platform {
namespace {

// The real file is under two kilobytes.
constexpr std::size_t kMaximumFileSize = 8 * 1024;
constexpr std::string_view kTcpLabel = "Tcp:";

// Cuts the next space-separated word off the front of text.
std::string_view nextWord(std::string_view& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    // The last word has no space after it, so min turns npos into the end of the text. From " 12
    // 7" this cuts "12" and leaves " 7".
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    text = text.substr(end);
    return word;
}

std::optional<std::uint64_t> number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" is refused by the check
    // on stop.
    if (error != std::errc() || stop != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

TcpOpenCounter::TcpOpenCounter(std::filesystem::path snmpFile) : m_snmpFile(std::move(snmpFile)) {}

std::optional<TcpOpenCounter::Opens> TcpOpenCounter::read() const
{
    std::array<char, kMaximumFileSize> buffer;
    const std::optional<std::string_view> text = readProcFile(m_snmpFile, buffer);
    return text ? parse(*text) : std::nullopt;
}

std::optional<TcpOpenCounter::Opens> TcpOpenCounter::parse(std::string_view text)
{
    // "Tcp: <names>..." followed by "Tcp: <values>..." in the same order.
    std::optional<std::string_view> names;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.starts_with(kTcpLabel))
            continue;
        if (!names) {
            names = line.substr(kTcpLabel.size());
            continue;
        }
        std::string_view values = line.substr(kTcpLabel.size());
        std::optional<std::uint64_t> active, passive;
        // Names and values advance together, a word each: "ActiveOpens PassiveOpens" over "12 7"
        // gives 12 and 7. A values line that runs out gives empty words, which number() refuses.
        for (std::string_view name = nextWord(*names); !name.empty(); name = nextWord(*names)) {
            const std::string_view value = nextWord(values);
            if (name == "ActiveOpens")
                active = number(value);
            else if (name == "PassiveOpens")
                passive = number(value);
        }
        if (!active || !passive)
            return std::nullopt;
        return Opens{*active, *passive};
    }
    return std::nullopt;
}

}  // namespace platform
