#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// Running totals of the kernel's NFS server; a total is absent when its line is
// missing or unreadable.
struct NfsServerTotals {
    std::optional<std::uint64_t> bytesRead;
    std::optional<std::uint64_t> bytesWritten;
    std::optional<std::uint64_t> v3Writes;  // NFSv3 WRITE calls
    std::optional<std::uint64_t> v4Writes;  // NFSv4 WRITE operations inside compounds

    bool operator==(const NfsServerTotals&) const = default;
};

// Reads the NFS server's statistics file, /proc/net/rpc/nfsd.
class NfsServerCounters {
public:
    explicit NfsServerCounters(std::filesystem::path statisticsFile);

    // Every total absent when the file cannot be read: no NFS server runs.
    NfsServerTotals read() const;

    static NfsServerTotals parse(std::string_view text);

private:
    std::filesystem::path m_statisticsFile;
};

}  // namespace platform
