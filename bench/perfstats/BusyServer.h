#pragma once
#include <cstdint>
#include <deque>

// A file server's listeners on port 445 (IPv4 and IPv6, on loopback) and many
// connections that are not file sharing: the kernel filters them, and walks its
// table only after a connection was opened. Or the same machine serving no files.
class BusyServer {
public:
    static constexpr int kUnrelatedConnections = 1000;
    enum class Serves { kFiles, kOtherThingsOnly };

    explicit BusyServer(Serves serves = Serves::kFiles, int unrelatedConnections = kUnrelatedConnections);
    ~BusyServer();
    BusyServer(const BusyServer&) = delete;
    BusyServer& operator=(const BusyServer&) = delete;

    // False when the listeners or the connections could not be made (port 445
    // needs root, and a free port).
    bool isValid() const { return m_valid; }

    // Another connection that is not file sharing; the oldest closes, so that their number stays.
    void openUnrelatedConnection();

private:
    bool connectUnrelated();

    int m_listeners[3] = {-1, -1, -1};
    std::uint16_t m_unrelatedPort = 0;
    // The client and server sides of each unrelated connection.
    std::deque<int> m_connections;
    bool m_valid = true;
};
