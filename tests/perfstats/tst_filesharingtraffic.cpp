/*
 * Exercises FileSharingTraffic from two sides: against real loopback TCP connections that the
 * running kernel reports on, and against netlink datagrams built byte by byte and handed to
 * parseReply. The builders nest, an attribute inside a socket payload inside a message, and each
 * takes an override that lets a row break just one length or cut one structure. The live tests
 * connect first, because the watched port is known only then, and call list before refresh, which
 * works on the list it is given. Sockets are matched by kernel cookie, as both ends of a loopback
 * connection show up.
 */
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <QtTest>

#include "LoopbackConnection.h"
#include "platform/linux/perfstats/FileSharingTraffic.h"

using platform::FileSharingConnection;
using platform::FileSharingTraffic;
using platform::TcpConnectionBytes;

// Both enums are columns of data tables, so Qt's meta-type system has to know them; the macro must
// stand outside any namespace.
Q_DECLARE_METATYPE(LoopbackConnection::Family)
Q_DECLARE_METATYPE(FileSharingTraffic::ReplyStatus)

namespace {

// Hand-built messages carry this number unless a row wants a foreign one, and parseReply is told
// to expect it.
constexpr std::uint32_t kSequence = 7;

// Copies the object's memory as it is. A smaller size drops the tail, and a larger one is held to
// sizeof(T), so nothing past the value is read.
template <typename T>
QByteArray bytesOf(const T& value, std::size_t size = sizeof(T))
{
    return QByteArray(reinterpret_cast<const char*>(&value), static_cast<qsizetype>(std::min(size, sizeof(T))));
}

QByteArray padded(QByteArray bytes)
{
    // Netlink aligns to 4 bytes: 18 bytes get two zeros, 20 get none. Callers fill in the length
    // field before padding, so the padding is not counted in it, as in the kernel's own messages.
    bytes.append(QByteArray(static_cast<qsizetype>(NLMSG_ALIGN(bytes.size()) - bytes.size()), '\0'));
    return bytes;
}

// One netlink message; length overrides the header's length field.
QByteArray message(std::uint16_t type, std::uint32_t sequence, const QByteArray& payload, int length = -1)
{
    nlmsghdr header{};
    // The length covers the 16-byte header and the payload: 4 payload bytes give 20. An override
    // changes only this field, not the bytes that follow, which is how a message comes to claim
    // more or less than it holds.
    header.nlmsg_len = length < 0 ? static_cast<std::uint32_t>(NLMSG_HDRLEN + payload.size()) : length;
    header.nlmsg_type = type;
    header.nlmsg_seq = sequence;
    return padded(bytesOf(header) + payload);
}

QByteArray attribute(std::uint16_t type, const QByteArray& data, int length = -1)
{
    // RTA_LENGTH adds the 4-byte attribute header, so 16 bytes of data are announced as 20. As in
    // message(), an override leaves the data alone.
    const rtattr header{static_cast<unsigned short>(length < 0 ? RTA_LENGTH(data.size()) : length), type};
    return padded(bytesOf(header) + data);
}

// The kernel's description of one socket in a state, followed by the given attributes.
QByteArray socketPayload(std::uint64_t cookie, const QByteArray& attributes, std::uint8_t state = 1)
{
    inet_diag_msg message{};
    message.idiag_family = AF_INET;
    message.idiag_state = state;
    // The kernel gives the 64-bit cookie as two 32-bit halves, low half first: 0x1122334455667788
    // becomes 0x55667788, then 0x11223344. A parser that joined them the other way round would
    // fail the rows using that cookie.
    message.id.idiag_cookie[0] = static_cast<std::uint32_t>(cookie);
    message.id.idiag_cookie[1] = static_cast<std::uint32_t>(cookie >> 32);
    return padded(bytesOf(message)) + attributes;
}

// The counters as an old kernel (size cut short) or a new one gives them.
QByteArray tcpInfo(std::uint64_t received, std::uint64_t sent, std::size_t size = sizeof(tcp_info))
{
    tcp_info info{};
    info.tcpi_bytes_received = received;
    // The acknowledged count below is deliberately different, so that code taking it for the bytes
    // sent would give 2002 where a row expects 2000.
    info.tcpi_bytes_sent = sent;
    // Counts the SYN and the FIN, which are no payload.
    info.tcpi_bytes_acked = sent + 2;
    return bytesOf(info, size);
}

// A memory attribute precedes the counters, so the parser has to walk the attributes and pass over
// the one it has no use for, instead of expecting the counters straight after the socket
// description.
QByteArray socketMessage(std::uint64_t cookie, std::uint64_t received, std::uint64_t sent,
                         std::uint16_t type = SOCK_DIAG_BY_FAMILY, std::uint8_t state = 1)
{
    return message(type, kSequence,
                   socketPayload(cookie,
                                 attribute(INET_DIAG_MEMINFO, QByteArray(16, '\0'))
                                     + attribute(INET_DIAG_INFO, tcpInfo(received, sent)),
                                 state));
}

QByteArray errorMessage(int error)
{
    // An error message holds the error as an int, followed by the header of the request it
    // answers, here left zero. The int is a negative errno value, or 0 for a plain
    // acknowledgement.
    return message(NLMSG_ERROR, kSequence, bytesOf(error) + QByteArray(NLMSG_HDRLEN, '\0'));
}

// Gives "cookie:received:sent" for each connection in list order, so comparing the text checks
// number, order and values at once. An empty list gives an empty string.
QString describe(const std::vector<FileSharingConnection>& connections)
{
    QStringList entries;
    for (const FileSharingConnection& connection : connections)
        entries << QStringLiteral("%1:%2:%3")
                       .arg(connection.bytes.cookie)
                       .arg(connection.bytes.received)
                       .arg(connection.bytes.sent);
    return entries.join(',');
}

// The result points into the vector, so it holds only until the vector is next changed or
// refilled. It is null when no connection has the cookie.
const TcpConnectionBytes* find(const std::vector<FileSharingConnection>& connections, std::uint64_t cookie)
{
    const auto found = std::ranges::find(
        connections, cookie, [](const FileSharingConnection& connection) { return connection.bytes.cookie; });
    return found == connections.end() ? nullptr : &found->bytes;
}

void addFamilyRows()
{
    QTest::addColumn<LoopbackConnection::Family>("family");
    QTest::newRow("IPv4") << LoopbackConnection::Family::kIpv4;
    QTest::newRow("IPv6") << LoopbackConnection::Family::kIpv6Mapped;
}

}  // namespace

class tst_FileSharingTraffic final : public QObject {
    Q_OBJECT

private slots:
    void filtersByPort_data();
    void filtersByPort();
    void countsPayloadReceivedAndSent_data();
    void countsPayloadReceivedAndSent();
    void listsConnectionsNotListeners();
    void tellsWhetherAPortIsListenedOn_data();
    void tellsWhetherAPortIsListenedOn();
    void handshakeAndCloseAreNoPayload();
    void refreshAsksForEachConnection_data();
    void refreshAsksForEachConnection();
    void parsesReplies_data();
    void parsesReplies();
};

void tst_FileSharingTraffic::filtersByPort_data()
{
    // clang-format off
    QTest::addColumn<LoopbackConnection::Family>("family");
    // "p" stands for the server's port, "a..b" for a range of ports.
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<bool>("listed");

    const QList<std::pair<const char*, LoopbackConnection::Family>> families{
        {"IPv4", LoopbackConnection::Family::kIpv4}, {"IPv6", LoopbackConnection::Family::kIpv6Mapped}};
    // Each case runs for both families. The position of "p" varies because a filter over several
    // ports can go wrong at its first, middle or last entry.
    for (const auto& [name, family] : families) {
        QTest::addRow("%s, only port", name) << family << QStringList{"p"} << true;
        QTest::addRow("%s, after the file-sharing ports", name) << family << QStringList{"139", "445", "2049", "p"}
                                                                << true;
        QTest::addRow("%s, between others", name) << family << QStringList{"139", "p", "65535"} << true;
        QTest::addRow("%s, first of several", name) << family << QStringList{"p", "65534", "65535"} << true;
        // Watching the ports on either side, but not the port itself, shows that the match is
        // exact and not a range from the lowest to the highest port.
        QTest::addRow("%s, neighbouring ports", name) << family << QStringList{"p-1", "p+1"} << false;
        QTest::addRow("%s, other ports", name) << family << QStringList{"139", "445", "2049"} << false;
        // The range gives 1023 ports and "p" makes 1024, so the match has to be found at the far
        // end of a very long filter.
        QTest::addRow("%s, last of the most ports", name) << family << QStringList{"1..1023", "p"} << true;
    }
    // clang-format on
}

void tst_FileSharingTraffic::filtersByPort()
{
    QFETCH(LoopbackConnection::Family, family);
    QFETCH(QStringList, ports);
    QFETCH(bool, listed);

    LoopbackConnection connection(family);
    QVERIFY(connection.isConnected());
    const std::uint16_t p = connection.serverPort();
    std::vector<std::uint16_t> watched;
    for (const QString& port : ports) {
        // Only the range form splits in two at ".."; "p", "p-1" and plain numbers stay whole and
        // take the other branch.
        if (const QStringList range = port.split(".."); range.size() == 2) {
            for (std::uint16_t each = range[0].toUShort(); each <= range[1].toUShort(); ++each)
                watched.push_back(each);
        } else {
            watched.push_back(port == "p" ? p : port == "p-1" ? p - 1 : port == "p+1" ? p + 1 : port.toUShort());
        }
    }
    // A precondition of the test itself: a row with too many ports should fail here, not as a
    // puzzling result further down.
    QVERIFY(watched.size() <= FileSharingTraffic::kMaximumPorts);

    FileSharingTraffic traffic(watched);
    std::vector<FileSharingConnection> connections;
    QVERIFY(traffic.list(connections));
    // The server side has the port as its local port, the client side as its remote one.
    QCOMPARE(find(connections, connection.serverCookie()) != nullptr, listed);
    QCOMPARE(find(connections, connection.clientCookie()) != nullptr, listed);
}

void tst_FileSharingTraffic::countsPayloadReceivedAndSent_data()
{
    addFamilyRows();
}

void tst_FileSharingTraffic::countsPayloadReceivedAndSent()
{
    QFETCH(LoopbackConnection::Family, family);
    LoopbackConnection connection(family);
    QVERIFY(connection.isConnected());
    FileSharingTraffic traffic({connection.serverPort()});

    // The two amounts differ so that received and sent cannot be swapped unnoticed.
    constexpr std::size_t kUploaded = 300000, kDownloaded = 700000;
    QVERIFY(connection.clientSends(kUploaded));
    QVERIFY(connection.serverSends(kDownloaded));
    std::vector<FileSharingConnection> connections;
    QVERIFY(traffic.list(connections));
    const TcpConnectionBytes* server = find(connections, connection.serverCookie());
    const TcpConnectionBytes* client = find(connections, connection.clientCookie());
    // Both pointers are read below, and QVERIFY leaves the test if either is null.
    QVERIFY(server && client);
    // serverSends ends with the client's one-byte answer.
    QCOMPARE(server->received, kUploaded + 1);
    QCOMPARE(server->sent, kDownloaded);
    // The client sees the mirror image of the server: what one end received is what the other
    // sent.
    QCOMPARE(client->received, kDownloaded);
    QCOMPARE(client->sent, kUploaded + 1);
}

void tst_FileSharingTraffic::listsConnectionsNotListeners()
{
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    FileSharingTraffic traffic({connection.serverPort()});
    std::vector<FileSharingConnection> connections;

    // The listener shares the port but is not a connection.
    QVERIFY(traffic.list(connections));
    // Both ends of a loopback connection are sockets of this machine, so one connection counts as
    // two.
    QCOMPARE(connections.size(), 2u);

    // A client's connection needs no listener here.
    connection.closeListener();
    // The vector still holds the two earlier entries. Getting 2 again, not 4, shows that list
    // replaces the contents; after the close below it must leave the vector empty and still report
    // success.
    QVERIFY(traffic.list(connections));
    QCOMPARE(connections.size(), 2u);

    connection.close();
    QVERIFY(traffic.list(connections));
    QCOMPARE(describe(connections), QString());
}

void tst_FileSharingTraffic::tellsWhetherAPortIsListenedOn_data()
{
    QTest::addColumn<LoopbackConnection::Family>("family");
    QTest::newRow("IPv4") << LoopbackConnection::Family::kIpv4;
    QTest::newRow("IPv6") << LoopbackConnection::Family::kIpv6Mapped;
}

void tst_FileSharingTraffic::tellsWhetherAPortIsListenedOn()
{
    QFETCH(LoopbackConnection::Family, family);
    LoopbackConnection connection(family);
    QVERIFY(connection.isConnected());
    FileSharingTraffic traffic({connection.serverPort()});
    // The answer is optional, so comparing with a filled optional tells a definite yes or no from
    // no answer at all.
    QCOMPARE(traffic.isListening(), std::optional<bool>(true));
    // With no ports to watch the answer is a definite no, not an absent one.
    QCOMPARE(FileSharingTraffic({}).isListening(), std::optional<bool>(false));

    // The connection stays, with the port at both ends, but nothing listens on it.
    connection.closeListener();
    // The same object is asked a second time, so an answer remembered from the first call would
    // fail.
    QCOMPARE(traffic.isListening(), std::optional<bool>(false));
    std::vector<FileSharingConnection> connections;
    QVERIFY(traffic.list(connections));
    QCOMPARE(connections.size(), 2u);
}

void tst_FileSharingTraffic::handshakeAndCloseAreNoPayload()
{
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    // Taken while both ends are open, and kept for the lookup after the client has closed.
    const std::uint64_t server = connection.serverCookie(), client = connection.clientCookie();
    FileSharingTraffic traffic({connection.serverPort()});
    std::vector<FileSharingConnection> connections;

    // The kernel counts the client's SYN as acknowledged data.
    QVERIFY(traffic.list(connections));
    // An empty text would still split into one empty entry, so 2 really means two connections.
    QCOMPARE(describe(connections).split(',').size(), 2);
    QCOMPARE(*find(connections, server), (TcpConnectionBytes{server, 0, 0}));
    QCOMPARE(*find(connections, client), (TcpConnectionBytes{client, 0, 0}));

    // And the client's FIN as received data, on the server's side that waits to close.
    connection.clientCloses();
    QVERIFY(traffic.list(connections));
    QVERIFY(find(connections, server));
    QCOMPARE(*find(connections, server), (TcpConnectionBytes{server, 0, 0}));
}

void tst_FileSharingTraffic::refreshAsksForEachConnection_data()
{
    addFamilyRows();
}

void tst_FileSharingTraffic::refreshAsksForEachConnection()
{
    QFETCH(LoopbackConnection::Family, family);
    LoopbackConnection connection(family);
    LoopbackConnection unlisted(family);
    QVERIFY(connection.isConnected() && unlisted.isConnected());
    // Both ports are watched, so what later keeps the second connection out is its absence from
    // the list, not the port filter.
    FileSharingTraffic traffic({connection.serverPort(), unlisted.serverPort()});
    std::vector<FileSharingConnection> connections;
    QVERIFY(traffic.list(connections));
    // Two connections list as four sockets; only the server's end of the first one is kept.
    std::erase_if(connections,
                  [&](const FileSharingConnection& each) { return each.bytes.cookie != connection.serverCookie(); });
    QCOMPARE(connections.size(), 1u);

    // Only the connections of the list are asked for, each with its new counters.
    QVERIFY(connection.clientSends(5000));
    QVERIFY(unlisted.clientSends(7000));
    QVERIFY(traffic.refresh(connections));
    // The server's end has received the 5000 bytes and sent none. The exact text also shows that
    // the entry was updated in place of a second one being added.
    QCOMPARE(describe(connections), QStringLiteral("%1:5000:0").arg(connection.serverCookie()));

    // Closed, it drops out, though the listener on its port is still there.
    connection.close();
    // A connection that has gone is no failure: refresh still succeeds and just shortens the list.
    QVERIFY(traffic.refresh(connections));
    QCOMPARE(describe(connections), QString());
}

// The statuses the rows expect: kMore when a well-formed datagram holds no end of the reply, kDone
// for an end message or an error of 0, kRefused for a real error from the kernel, and kFailed for
// a datagram whose lengths do not add up.
void tst_FileSharingTraffic::parsesReplies_data()
{
    // clang-format off
    using Status = FileSharingTraffic::ReplyStatus;
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("connections");

    const QByteArray done = message(NLMSG_DONE, kSequence, QByteArray(4, '\0'));
    const QByteArray oneSocket = socketMessage(0x1122334455667788, 1000, 2000);
    constexpr std::uint8_t kCloseWait = 8, kFinWait2 = 5;

    QTest::newRow("sockets then more to come") << oneSocket + socketMessage(9, 1, 2) << Status::kMore
                                               << "1234605616436508552:1000:2000,9:1:2";
    QTest::newRow("sockets and the end") << oneSocket + done << Status::kDone << "1234605616436508552:1000:2000";
    QTest::newRow("end only") << done << Status::kDone << "";
    QTest::newRow("older form of the answer") << socketMessage(9, 1, 2, TCPDIAG_GETSOCK) << Status::kMore
                                              << "9:1:2";
    // In this state the peer's FIN has been counted as one received byte, so 101 has to come out
    // as 100.
    QTest::newRow("peer's FIN received") << socketMessage(9, 101, 2, SOCK_DIAG_BY_FAMILY, kCloseWait)
                                         << Status::kMore << "9:100:2";
    QTest::newRow("nothing received but the FIN") << socketMessage(9, 1, 0, SOCK_DIAG_BY_FAMILY, kCloseWait)
                                                  << Status::kMore << "9:0:0";
    // Here only the own FIN has gone out, so nothing is taken off and 101 stays 101.
    QTest::newRow("own FIN sent") << socketMessage(9, 101, 2, SOCK_DIAG_BY_FAMILY, kFinWait2) << Status::kMore
                                  << "9:101:2";
    QTest::newRow("socket then acknowledgement") << oneSocket + errorMessage(0) << Status::kDone
                                                 << "1234605616436508552:1000:2000";
    QTest::newRow("no such socket") << errorMessage(-ENOENT) << Status::kRefused << "";
    // The header announces 18 bytes, two fewer than the header and an int need, so there is no
    // error code to read.
    QTest::newRow("error cut short") << message(NLMSG_ERROR, kSequence, QByteArray(2, '\0')) << Status::kFailed << "";
    // Numbers on both sides of the expected one are ignored, the end message included: taking it
    // for the own end would give kDone.
    QTest::newRow("another request's messages")
        << message(SOCK_DIAG_BY_FAMILY, kSequence + 1, socketPayload(5, attribute(INET_DIAG_INFO, tcpInfo(1, 1))))
               + message(NLMSG_DONE, kSequence - 1, QByteArray(4, '\0'))
        << Status::kMore << "";
    // The structure stops right before the sent counter. Such a socket is left out, not reported
    // with zeros, and the reply as a whole stays valid.
    QTest::newRow("kernel without payload counters")
        << message(SOCK_DIAG_BY_FAMILY, kSequence,
                   socketPayload(5, attribute(INET_DIAG_INFO, tcpInfo(1, 1, offsetof(tcp_info, tcpi_bytes_sent)))))
        << Status::kMore << "";
    // Four of the counter's eight bytes are there; half a counter counts as none.
    QTest::newRow("counters cut inside the last")
        << message(SOCK_DIAG_BY_FAMILY, kSequence,
                   socketPayload(5, attribute(INET_DIAG_INFO, tcpInfo(1, 1, offsetof(tcp_info, tcpi_bytes_sent) + 4))))
        << Status::kMore << "";
    QTest::newRow("socket without counters") << message(SOCK_DIAG_BY_FAMILY, kSequence, socketPayload(5, {}))
                                             << Status::kMore << "";
    QTest::newRow("message longer than the datagram") << message(NLMSG_DONE, kSequence, {}, 64) << Status::kFailed
                                                      << "";
    // A length of 8 is less than the 16-byte header itself, so it cannot be used to step to the
    // next message.
    QTest::newRow("message shorter than its header") << message(NLMSG_DONE, kSequence, {}, 8) << Status::kFailed << "";
    QTest::newRow("socket description cut short")
        << message(SOCK_DIAG_BY_FAMILY, kSequence, QByteArray(sizeof(inet_diag_msg) - 4, '\0')) << Status::kFailed
        << "";
    QTest::newRow("attribute longer than the message")
        << message(SOCK_DIAG_BY_FAMILY, kSequence, socketPayload(5, attribute(INET_DIAG_INFO, tcpInfo(1, 1), 4000)))
        << Status::kFailed << "";
    // The attribute claims 2 bytes although its header alone takes 4.
    QTest::newRow("attribute shorter than its header")
        << message(SOCK_DIAG_BY_FAMILY, kSequence, socketPayload(5, attribute(INET_DIAG_INFO, {}, 2)))
        << Status::kFailed << "";
    // Seven bytes are too few for another message header, so they are ignored and the socket
    // before them is kept.
    QTest::newRow("stray bytes after the last message") << oneSocket + QByteArray(7, '\x55') << Status::kMore
                                                        << "1234605616436508552:1000:2000";
    QTest::newRow("empty") << QByteArray() << Status::kMore << "";
    // clang-format on
}

void tst_FileSharingTraffic::parsesReplies()
{
    QFETCH(QByteArray, datagram);
    QFETCH(FileSharingTraffic::ReplyStatus, status);
    QFETCH(QString, connections);

    std::vector<FileSharingConnection> parsed;
    // A view without a copy, so datagram has to outlive the call.
    const auto bytes = std::as_bytes(std::span(datagram.constData(), static_cast<std::size_t>(datagram.size())));
    QCOMPARE(FileSharingTraffic::parseReply(bytes, kSequence, parsed), status);
    // Compared after failures too: the rows that fail also expect no connection to have been
    // added.
    QCOMPARE(describe(parsed), connections);
}

// The test class is declared in this source file, so its moc output has to be included here, after
// the class.
QTEST_GUILESS_MAIN(tst_FileSharingTraffic)
#include "tst_filesharingtraffic.moc"
