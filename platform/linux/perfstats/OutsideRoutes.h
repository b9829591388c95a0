#pragma once
#include <filesystem>
#include <string_view>

namespace platform {

// Whether this network namespace has a route off this machine: one through an
// interface other than loopback, in the kernel's IPv4 or IPv6 routing table
// (/proc/net/route, /proc/net/ipv6_route). Without one, every connection made here
// stays on this machine, so it reaches a file server only through a listener here.
class OutsideRoutes {
public:
    explicit OutsideRoutes(std::filesystem::path procNet);

    // True when such a route exists, or when a table cannot be read.
    bool exist() const;

    enum class Table { kIpv4, kIpv6 };
    // Whether the text of a table lists a route through another interface than loopback.
    static bool listsOne(Table table, std::string_view text);

private:
    std::filesystem::path m_ipv4;
    std::filesystem::path m_ipv6;
};

}  // namespace platform
