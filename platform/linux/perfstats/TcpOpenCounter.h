#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// How many TCP connections have been opened in this network namespace: the
// kernel's ActiveOpens (connections this machine made) and PassiveOpens (those it
// accepted) in /proc/net/snmp. While a count stands still, no connection has
// begun that way since it was last read.
class TcpOpenCounter {
public:
    struct Opens {
        std::uint64_t active;
        std::uint64_t passive;
        bool operator==(const Opens&) const = default;
    };

    explicit TcpOpenCounter(std::filesystem::path snmpFile);

    // Nullopt when the file cannot be read or lacks the counters.
    std::optional<Opens> read() const;

    static std::optional<Opens> parse(std::string_view text);

private:
    std::filesystem::path m_snmpFile;
};

}  // namespace platform
