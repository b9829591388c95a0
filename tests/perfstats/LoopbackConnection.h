#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

// 127.0.0.1 at the port (0 for any free one), for bind or connect.
sockaddr_in loopbackAddress(std::uint16_t port);
// The kernel's cookie of a socket, as its diagnostics name it.
std::uint64_t socketCookie(int fd);

// A TCP connection over 127.0.0.1 between a listener on an ephemeral port and a
// client. The accepted (server) side has the listener's port as its local port,
// the client side has it as its remote port.
class LoopbackConnection {
public:
    // Ipv6Mapped: IPv6 sockets talking to ::ffff:127.0.0.1, so the kernel lists
    // them as IPv6 while the traffic stays on 127.0.0.1.
    enum class Family { kIpv4, kIpv6Mapped };

    // port: the listener's, 0 for any free one.
    explicit LoopbackConnection(Family family, std::uint16_t port = 0);
    ~LoopbackConnection();
    LoopbackConnection(const LoopbackConnection&) = delete;
    LoopbackConnection& operator=(const LoopbackConnection&) = delete;

    bool isConnected() const { return m_server >= 0 && m_client >= 0; }
    std::uint16_t serverPort() const { return m_port; }
    // The kernel's socket cookies of the two sides.
    std::uint64_t serverCookie() const;
    std::uint64_t clientCookie() const;

    // Returns once the server has read all of it.
    bool clientSends(std::size_t count);
    // Returns once the client has read all of it and answered with one byte,
    // whose segment carries the acknowledgement of everything to the server.
    bool serverSends(std::size_t count);
    void close();
    // The client closes its side; the server's side waits for its own close.
    void clientCloses();
    // Stops listening; the connection stays.
    void closeListener();

private:
    int m_listener = -1;
    int m_server = -1;
    int m_client = -1;
    std::uint16_t m_port = 0;
};
