#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// How many TCP connections have been opened in this network namespace, either
// way: the kernel's ActiveOpens and PassiveOpens (/proc/net/snmp). While the
// count stands still, no connection has begun since it was last read.
class TcpOpenCounter {
public:
    explicit TcpOpenCounter(std::filesystem::path snmpFile);

    // Nullopt when the file cannot be read or lacks the counters.
    std::optional<std::uint64_t> read() const;

    static std::optional<std::uint64_t> parse(std::string_view text);

private:
    std::filesystem::path m_snmpFile;
};

}  // namespace platform
