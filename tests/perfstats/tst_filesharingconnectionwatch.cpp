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

namespace {

QByteArray snmp(int active, int passive = 0)
{
    return "Tcp: RtoAlgorithm ActiveOpens PassiveOpens\nTcp: 1 " + QByteArray::number(active) + " "
        + QByteArray::number(passive) + "\n";
}

// The routing tables of a namespace with loopback alone, or with a network beside it.
bool writeRoutes(ProcFixture& proc, bool offTheMachine)
{
    const QByteArray heading = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const QByteArray ipv4 = offTheMachine ? "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n" : "";
    const QByteArray loopback6 =
        "00000000000000000000000000000001 80 00000000000000000000000000000000 00 "
        "00000000000000000000000000000000 00000000 00000002 00000000 80200001       lo\n";
    return proc.writeFile("net/route", heading + ipv4) && proc.writeFile("net/ipv6_route", loopback6);
}

// A client socket connected to a listener that has not accepted it: established all the same.
class QueuedClient {
public:
    static std::unique_ptr<QueuedClient> connectTo(std::uint16_t port)
    {
        auto client = std::unique_ptr<QueuedClient>(new QueuedClient(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)));
        const sockaddr_in address = loopbackAddress(port);
        if (client->m_fd < 0
            || ::connect(client->m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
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

    std::uint64_t cookie() const { return socketCookie(m_fd); }

private:
    explicit QueuedClient(int fd) : m_fd(fd) {}
    int m_fd;
};

// A connection from a local port chosen before it is made, to a listener on another.
class PlannedConnection {
public:
    PlannedConnection()
        : m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
          m_client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        m_valid = bindToLoopback(m_listener) && ::listen(m_listener, 4) == 0 && bindToLoopback(m_client);
    }
    ~PlannedConnection()
    {
        ::close(m_client);
        ::close(m_listener);
    }
    bool isValid() const { return m_valid; }
    std::uint16_t localPort() const { return portOf(m_client); }
    bool connect()
    {
        sockaddr_in address = loopbackAddress(portOf(m_listener));
        return ::connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    std::uint64_t cookie() const { return socketCookie(m_client); }

private:
    static bool bindToLoopback(int fd)
    {
        sockaddr_in address = loopbackAddress(0);
        return fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    static std::uint16_t portOf(int fd)
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    int m_listener;
    int m_client;
    bool m_valid = false;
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
    void walksOnlyWhenFileSharingMayHaveBegun_data();
    void walksOnlyWhenFileSharingMayHaveBegun();
    void findsEachNewConnectionUnderAStreamOfOpenings();
};

void tst_FileSharingConnectionWatch::walksTheTableOnlyAfterAnOpening()
{
    // A count that the test moves, so that the kernel's own cannot hide what happens.
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeFile("net/snmp", snmp(10)));
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    FileSharingConnectionWatch watch({connection.serverPort()}, proc.root() / "net");

    // The first two polls walk the table, for a connection counted just before the first.
    QVERIFY(lists(watch.poll(), connection.serverCookie()));
    QVERIFY(lists(watch.poll(), connection.serverCookie()));

    // With the count standing still, the known connections are asked for on their own.
    QVERIFY(connection.clientSends(1000));
    const std::vector<FileSharingConnection>* connections = watch.poll();
    QVERIFY(connections);
    QCOMPARE(connections->size(), 2u);
    const auto server = std::ranges::find_if(*connections, [&](const FileSharingConnection& each) {
        return each.bytes.cookie == connection.serverCookie();
    });
    QCOMPARE(server->bytes.received, 1000u);
    const std::unique_ptr<QueuedClient> unseen = QueuedClient::connectTo(connection.serverPort());
    QVERIFY(unseen);
    QVERIFY(!lists(watch.poll(), unseen->cookie()));

    // Once the count has moved, two polls walk the table, and the next one does not.
    QVERIFY(proc.writeFile("net/snmp", snmp(11)));
    QVERIFY(lists(watch.poll(), unseen->cookie()));
    const std::unique_ptr<QueuedClient> second = QueuedClient::connectTo(connection.serverPort());
    QVERIFY(second);
    QVERIFY(lists(watch.poll(), second->cookie()));
    const std::unique_ptr<QueuedClient> third = QueuedClient::connectTo(connection.serverPort());
    QVERIFY(third);
    connections = watch.poll();
    QVERIFY(lists(connections, second->cookie()));
    QVERIFY(!lists(connections, third->cookie()));
}

void tst_FileSharingConnectionWatch::withoutTheCountEveryPollWalks()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    LoopbackConnection first(LoopbackConnection::Family::kIpv4);
    QVERIFY(first.isConnected());
    FileSharingConnectionWatch watch({first.serverPort()}, proc.root() / "net");
    QVERIFY(lists(watch.poll(), first.serverCookie()));
    QVERIFY(lists(watch.poll(), first.serverCookie()));
    QVERIFY(lists(watch.poll(), first.serverCookie()));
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
    FileSharingConnectionWatch watch({connection.serverPort()}, proc.root() / "net");
    QVERIFY(watch.poll());
    QVERIFY(watch.poll());

    // Opened, used and closed while no poll looked, and no walk would find it now.
    std::unique_ptr<QueuedClient> brief = QueuedClient::connectTo(connection.serverPort());
    QVERIFY(brief);
    const std::uint64_t cookie = brief->cookie();
    QVERIFY(brief->sends(5000));
    brief->close();
    QVERIFY(notices.waitFor(cookie));

    const FileSharingConnection* ended = find(watch.poll(), cookie);
    QVERIFY(ended);
    QCOMPARE(ended->bytes.sent, 5000u);
    // Its end is told once.
    QVERIFY(!lists(watch.poll(), cookie));

    // A known connection's last bytes come with its end, on the side that serves too.
    QVERIFY(connection.clientSends(700));
    const std::uint64_t server = connection.serverCookie();
    connection.close();
    QVERIFY(notices.waitFor(server));
    const FileSharingConnection* last = find(watch.poll(), server);
    QVERIFY(last);
    QCOMPARE(last->bytes.received, 700u);
}

void tst_FileSharingConnectionWatch::walksOnlyWhenFileSharingMayHaveBegun_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("passive");
    // Something listens on a port of the watch (another than the connection's).
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("offTheMachine");
    QTest::addColumn<bool>("walks");

    QTest::newRow("made here, a network beside") << 1 << 0 << false << true << true;
    QTest::newRow("made here, loopback alone") << 1 << 0 << true << false << false;
    QTest::newRow("accepted here, a listener") << 0 << 1 << true << false << true;
    QTest::newRow("accepted here, no listener") << 0 << 1 << false << true << false;
    QTest::newRow("both ways, neither possible") << 1 << 1 << false << false << false;
    QTest::newRow("both ways, a listener") << 1 << 1 << true << false << true;
    QTest::newRow("none opened") << 0 << 0 << true << true << false;
}

void tst_FileSharingConnectionWatch::walksOnlyWhenFileSharingMayHaveBegun()
{
    QFETCH(int, active);
    QFETCH(int, passive);
    QFETCH(bool, listening);
    QFETCH(bool, offTheMachine);
    QFETCH(bool, walks);

    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(writeRoutes(proc, offTheMachine));
    PlannedConnection planned;
    QVERIFY(planned.isValid());
    std::unique_ptr<LoopbackConnection> listener;
    std::vector<std::uint16_t> ports{planned.localPort()};
    if (listening) {
        listener = std::make_unique<LoopbackConnection>(LoopbackConnection::Family::kIpv4);
        QVERIFY(listener->isConnected());
        ports.push_back(listener->serverPort());
    }
    int actives = 10, passives = 10;
    QVERIFY(proc.writeFile("net/snmp", snmp(actives, passives)));
    FileSharingConnectionWatch watch(ports, proc.root() / "net");
    // The first two polls walk; the third sees the counts move as in the case, before the connection.
    QVERIFY(watch.poll());
    QVERIFY(watch.poll());
    QVERIFY(proc.writeFile("net/snmp", snmp(actives += active, passives += passive)));
    QVERIFY(watch.poll());

    QVERIFY(planned.connect());
    QVERIFY(proc.writeFile("net/snmp", snmp(actives += active, passives += passive)));
    QCOMPARE(lists(watch.poll(), planned.cookie()), walks);
}

void tst_FileSharingConnectionWatch::findsEachNewConnectionUnderAStreamOfOpenings()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    FileSharingConnectionWatch watch({connection.serverPort()}, proc.root() / "net");
    // Connections are opened both ways before every poll, as on a busy machine.
    // Each new file-sharing connection is found at the first poll after it began. (The listener queues 8.)
    int opens = 0;
    const auto pollAfterOpenings = [&] {
        ++opens;
        return proc.writeFile("net/snmp", snmp(opens, opens)) ? watch.poll() : nullptr;
    };
    constexpr int kPolls = 8;
    std::vector<std::unique_ptr<QueuedClient>> clients;
    for (int i = 0; i < kPolls; ++i) {
        clients.push_back(QueuedClient::connectTo(connection.serverPort()));
        QVERIFY(clients.back());
        QVERIFY2(lists(pollAfterOpenings(), clients.back()->cookie()), qPrintable(QString::number(i)));
    }
}

QTEST_GUILESS_MAIN(tst_FileSharingConnectionWatch)
#include "tst_filesharingconnectionwatch.moc"
