#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <QtTest>

#include "LoopbackConnection.h"
#include "ProcFixture.h"
#include "platform/linux/perfstats/FileSharingConnectionWatch.h"

using platform::FileSharingConnection;
using platform::FileSharingConnectionWatch;
using platform::FileSharingTraffic;
using platform::WalkAllowance;

namespace {

QByteArray snmp(int opens)
{
    return "Tcp: RtoAlgorithm ActiveOpens PassiveOpens\nTcp: 1 " + QByteArray::number(opens) + " 0\n";
}

// A client socket connected to a listener that has not accepted it: established all the same.
class QueuedClient {
public:
    static std::unique_ptr<QueuedClient> connectTo(std::uint16_t port)
    {
        auto client = std::unique_ptr<QueuedClient>(new QueuedClient(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (client->m_fd < 0 || ::connect(client->m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return nullptr;
        return client;
    }
    ~QueuedClient() { close(); }

    bool sends(std::size_t count)
    {
        const std::vector<char> data(count, 'x');
        return ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(count);
    }
    // The socket ends once the listener's side has acknowledged the close.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    std::uint64_t cookie() const
    {
        std::uint64_t cookie = 0;
        socklen_t length = sizeof cookie;
        ::getsockopt(m_fd, SOL_SOCKET, SO_COOKIE, &cookie, &length);
        return cookie;
    }

private:
    explicit QueuedClient(int fd) : m_fd(fd) {}
    int m_fd;
};

// The times of polls as far apart as the program makes them.
class PollClock {
public:
    std::chrono::nanoseconds next() { return m_now += std::chrono::milliseconds(400); }

private:
    std::chrono::nanoseconds m_now{0};
};

const FileSharingConnection* find(const std::vector<FileSharingConnection>* connections, std::uint64_t cookie)
{
    if (!connections)
        return nullptr;
    const auto found = std::ranges::find_if(
        *connections, [cookie](const FileSharingConnection& connection) { return connection.bytes.cookie == cookie; });
    return found == connections->end() ? nullptr : &*found;
}

bool lists(const std::vector<FileSharingConnection>* connections, std::uint64_t cookie)
{
    return find(connections, cookie) != nullptr;
}

// Hears the kernel's notices of ended TCP sockets as the watch does, so that a test
// knows when one has been sent: the kernel sends it from a work queue.
class EndNoticeListener {
public:
    EndNoticeListener() : m_fd(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG))
    {
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = 1u << (SKNLGRP_INET_TCP_DESTROY - 1);
        m_subscribed = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~EndNoticeListener() { ::close(m_fd); }
    bool isSubscribed() const { return m_subscribed; }

    // Whether the notice of the socket with this cookie came within a generous time.
    bool waitFor(std::uint64_t cookie)
    {
        constexpr int kGiveUpMs = 10'000;
        pollfd readable{m_fd, POLLIN, 0};
        while (::poll(&readable, 1, kGiveUpMs) == 1) {
            std::array<std::byte, 8192> datagram;
            const ssize_t received = ::recv(m_fd, datagram.data(), datagram.size(), 0);
            std::vector<FileSharingConnection> ended;
            if (received > 0)
                FileSharingTraffic::parseReply(std::span(datagram).first(static_cast<std::size_t>(received)), 0, ended);
            if (lists(&ended, cookie))
                return true;
        }
        return false;
    }

private:
    int m_fd;
    bool m_subscribed = false;
};

}  // namespace

class tst_FileSharingConnectionWatch final : public QObject {
    Q_OBJECT

private slots:
    void walksTheTableOnlyAfterAnOpening();
    void withoutTheCountEveryPollWalks();
    void givesAConnectionThatCameAndWentBetweenPolls();
    void rationsWalksUnderAStreamOfOpenings();
};

void tst_FileSharingConnectionWatch::walksTheTableOnlyAfterAnOpening()
{
    // A count that the test moves, so that the kernel's own cannot hide what happens.
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeFile("net/snmp", snmp(10)));
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    FileSharingConnectionWatch watch({connection.serverPort()}, proc.root() / "net/snmp");
    PollClock clock;

    // The first two polls walk the table, for a connection counted just before the first.
    QVERIFY(lists(watch.poll(clock.next()), connection.serverCookie()));
    QVERIFY(lists(watch.poll(clock.next()), connection.serverCookie()));

    // With the count standing still, the known connections are asked for on their own.
    QVERIFY(connection.clientSends(1000));
    const std::vector<FileSharingConnection>* connections = watch.poll(clock.next());
    QVERIFY(connections);
    QCOMPARE(connections->size(), 2u);
    const auto server = std::ranges::find_if(*connections, [&](const FileSharingConnection& each) {
        return each.bytes.cookie == connection.serverCookie();
    });
    QCOMPARE(server->bytes.received, 1000u);
    const std::unique_ptr<QueuedClient> unseen = QueuedClient::connectTo(connection.serverPort());
    QVERIFY(unseen);
    QVERIFY(!lists(watch.poll(clock.next()), unseen->cookie()));

    // Once the count has moved, two polls walk the table, and the next one does not.
    QVERIFY(proc.writeFile("net/snmp", snmp(11)));
    QVERIFY(lists(watch.poll(clock.next()), unseen->cookie()));
    const std::unique_ptr<QueuedClient> second = QueuedClient::connectTo(connection.serverPort());
    QVERIFY(second);
    QVERIFY(lists(watch.poll(clock.next()), second->cookie()));
    const std::unique_ptr<QueuedClient> third = QueuedClient::connectTo(connection.serverPort());
    QVERIFY(third);
    connections = watch.poll(clock.next());
    QVERIFY(lists(connections, second->cookie()));
    QVERIFY(!lists(connections, third->cookie()));
}

void tst_FileSharingConnectionWatch::withoutTheCountEveryPollWalks()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    LoopbackConnection first(LoopbackConnection::Family::kIpv4);
    QVERIFY(first.isConnected());
    FileSharingConnectionWatch watch({first.serverPort()}, proc.root() / "net/snmp");
    PollClock clock;
    QVERIFY(lists(watch.poll(clock.next()), first.serverCookie()));
    QVERIFY(lists(watch.poll(clock.next()), first.serverCookie()));
    QVERIFY(lists(watch.poll(clock.next()), first.serverCookie()));
}

void tst_FileSharingConnectionWatch::givesAConnectionThatCameAndWentBetweenPolls()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeFile("net/snmp", snmp(10)));
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    EndNoticeListener notices;
    QVERIFY(notices.isSubscribed());
    FileSharingConnectionWatch watch({connection.serverPort()}, proc.root() / "net/snmp");
    PollClock clock;
    QVERIFY(watch.poll(clock.next()));
    QVERIFY(watch.poll(clock.next()));

    // Opened, used and closed while no poll looked, and no walk would find it now.
    std::unique_ptr<QueuedClient> brief = QueuedClient::connectTo(connection.serverPort());
    QVERIFY(brief);
    const std::uint64_t cookie = brief->cookie();
    QVERIFY(brief->sends(5000));
    brief->close();
    QVERIFY(notices.waitFor(cookie));

    const FileSharingConnection* ended = find(watch.poll(clock.next()), cookie);
    QVERIFY(ended);
    QCOMPARE(ended->bytes.sent, 5000u);
    // Its end is told once.
    QVERIFY(!lists(watch.poll(clock.next()), cookie));

    // A known connection's last bytes come with its end, on the side that serves too.
    QVERIFY(connection.clientSends(700));
    const std::uint64_t server = connection.serverCookie();
    connection.close();
    QVERIFY(notices.waitFor(server));
    const FileSharingConnection* last = find(watch.poll(clock.next()), server);
    QVERIFY(last);
    QCOMPARE(last->bytes.received, 700u);
}

void tst_FileSharingConnectionWatch::rationsWalksUnderAStreamOfOpenings()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    FileSharingConnectionWatch watch({connection.serverPort()}, proc.root() / "net/snmp");
    PollClock clock;
    // A connection is opened before every poll, as on a busy machine.
    int opens = 0;
    const auto pollAfterAnOpening = [&] {
        return proc.writeFile("net/snmp", snmp(++opens)) ? watch.poll(clock.next()) : nullptr;
    };
    for (int i = 0; i < 2 * WalkAllowance::kReserve; ++i)
        QVERIFY(pollAfterAnOpening());

    // The reserve is spent: a walk, which finds the connection just opened, comes
    // once an interval, and finds every connection opened since the one before.
    // (The listener queues only a few connections.)
    constexpr int kPolls = 7;
    std::vector<std::unique_ptr<QueuedClient>> clients;
    int walks = 0;
    for (int i = 0; i < kPolls; ++i) {
        clients.push_back(QueuedClient::connectTo(connection.serverPort()));
        QVERIFY(clients.back());
        const std::vector<FileSharingConnection>* connections = pollAfterAnOpening();
        QVERIFY(connections);
        if (lists(connections, clients.back()->cookie())) {
            ++walks;
            QVERIFY(
                std::ranges::all_of(clients, [&](const auto& client) { return lists(connections, client->cookie()); }));
        }
    }
    const int allowed = kPolls * std::chrono::milliseconds(400) / WalkAllowance::kInterval;
    QVERIFY2(walks >= allowed - 1 && walks <= allowed + 1, qPrintable(QString::number(walks)));
}

QTEST_GUILESS_MAIN(tst_FileSharingConnectionWatch)
#include "tst_filesharingconnectionwatch.moc"
