#include <QtTest>

#include "LoopbackConnection.h"
#include "platform/linux/perfstats/TcpOpenCounter.h"

using platform::TcpOpenCounter;

class tst_TcpOpenCounter final : public QObject {
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void countsTheConnectionsOpenedHere();
};

void tst_TcpOpenCounter::parses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("opens");  // -1: none, -2: the largest count

    const QByteArray ip = "Ip: Forwarding DefaultTTL\nIp: 2 64\n";
    const QByteArray names = "Tcp: RtoAlgorithm RtoMin RtoMax MaxConn ActiveOpens PassiveOpens AttemptFails\n";
    QTest::newRow("as the kernel writes it") << ip + names + "Tcp: 1 200 120000 -1 185 76 6\nUdp: InDatagrams\nUdp: 4\n"
                                             << 261LL;
    QTest::newRow("columns in another order") << QByteArray("Tcp: PassiveOpens X ActiveOpens\nTcp: 5 9 7\n") << 12LL;
    QTest::newRow("no Tcp lines") << ip << -1LL;
    QTest::newRow("names without values") << ip + names << -1LL;
    QTest::newRow("values cut short") << names + "Tcp: 1 200 120000 -1 185\n" << -1LL;
    QTest::newRow("not a number") << names + "Tcp: 1 200 120000 -1 185 7x 6\n" << -1LL;
    QTest::newRow("negative") << names + "Tcp: 1 200 120000 -1 185 -76 6\n" << -1LL;
    QTest::newRow("no passive opens") << QByteArray("Tcp: ActiveOpens\nTcp: 5\n") << -1LL;
    QTest::newRow("saturates") << QByteArray("Tcp: ActiveOpens PassiveOpens\nTcp: 18446744073709551615 1\n") << -2LL;
    QTest::newRow("empty") << QByteArray() << -1LL;
}

void tst_TcpOpenCounter::parses()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, opens);

    const std::optional<std::uint64_t> parsed = TcpOpenCounter::parse(std::string_view(text.constData(), text.size()));
    if (opens == -2)
        QCOMPARE(parsed, std::optional<std::uint64_t>(std::numeric_limits<std::uint64_t>::max()));
    else
        QCOMPARE(parsed, opens < 0 ? std::nullopt : std::optional<std::uint64_t>(opens));
}

void tst_TcpOpenCounter::countsTheConnectionsOpenedHere()
{
    const TcpOpenCounter counter("/proc/net/snmp");
    const std::optional<std::uint64_t> before = counter.read();
    QVERIFY(before);
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    // One side opened it, the other accepted it; the suite may open others meanwhile.
    QVERIFY(counter.read() >= *before + 2);
    QCOMPARE(TcpOpenCounter("/proc/missing/snmp").read(), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_TcpOpenCounter)
#include "tst_tcpopencounter.moc"
