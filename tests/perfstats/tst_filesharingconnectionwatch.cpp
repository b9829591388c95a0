#include <netinet/in.h>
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
    ~QueuedClient() { ::close(m_fd); }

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

bool lists(const std::vector<FileSharingConnection>* connections, std::uint64_t cookie)
{
    return connections && std::ranges::any_of(*connections, [cookie](const FileSharingConnection& connection) {
               return connection.bytes.cookie == cookie;
           });
}

}  // namespace

class tst_FileSharingConnectionWatch final : public QObject {
    Q_OBJECT

private slots:
    void walksTheTableOnlyAfterAnOpening();
    void withoutTheCountEveryPollWalks();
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
    FileSharingConnectionWatch watch({first.serverPort()}, proc.root() / "net/snmp");
    QVERIFY(lists(watch.poll(), first.serverCookie()));
    QVERIFY(lists(watch.poll(), first.serverCookie()));
    QVERIFY(lists(watch.poll(), first.serverCookie()));
}

QTEST_GUILESS_MAIN(tst_FileSharingConnectionWatch)
#include "tst_filesharingconnectionwatch.moc"
