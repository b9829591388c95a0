/*
 * Checks how the two TCP open counts are taken from text laid out like /proc/net/snmp, and then
 * from the live file. The table test hands each row's text to parse and expects either both counts
 * or no result at all. The live test reads the file, opens one loopback connection and reads
 * again, so it needs a system where that file can be read.
 */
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
    QTest::addColumn<qint64>("active");  // -1: none
    QTest::addColumn<qint64>("passive");

    const QByteArray ip = "Ip: Forwarding DefaultTTL\nIp: 2 64\n";
    const QByteArray names = "Tcp: RtoAlgorithm RtoMin RtoMax MaxConn ActiveOpens PassiveOpens AttemptFails\n";
    // Names and values pair up by position: ActiveOpens is the fifth name and takes 185,
    // PassiveOpens is the sixth and takes 76. The -1 under MaxConn must not make the result empty.
    QTest::newRow("as the kernel writes it") << ip + names + "Tcp: 1 200 120000 -1 185 76 6\nUdp: InDatagrams\nUdp: 4\n"
                                             << 185LL << 76LL;
    // The names line decides the position: 5 stands under PassiveOpens and 7 under ActiveOpens,
    // with an unknown column between them.
    QTest::newRow("columns in another order")
        << QByteArray("Tcp: PassiveOpens X ActiveOpens\nTcp: 5 9 7\n") << 7LL << 5LL;
    QTest::newRow("no Tcp lines") << ip << -1LL << -1LL;
    QTest::newRow("names without values") << ip + names << -1LL << -1LL;
    // The values end at ActiveOpens, and 185 alone must not come back as half a result.
    QTest::newRow("values cut short") << names + "Tcp: 1 200 120000 -1 185\n" << -1LL << -1LL;
    QTest::newRow("not a number") << names + "Tcp: 1 200 120000 -1 185 7x 6\n" << -1LL << -1LL;
    QTest::newRow("negative") << names + "Tcp: 1 200 120000 -1 185 -76 6\n" << -1LL << -1LL;
    QTest::newRow("no passive opens") << QByteArray("Tcp: ActiveOpens\nTcp: 5\n") << -1LL << -1LL;
    QTest::newRow("the largest counts") << QByteArray("Tcp: ActiveOpens PassiveOpens\nTcp: 18446744073709551615 1\n")
                                        << -2LL << 1LL;
    QTest::newRow("empty") << QByteArray() << -1LL << -1LL;
}

void tst_TcpOpenCounter::parses()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, active);
    QFETCH(qint64, passive);

    const std::optional<TcpOpenCounter::Opens> parsed =
        TcpOpenCounter::parse(std::string_view(text.constData(), text.size()));
    // Rows without a result end here, so their passive column is never compared.
    if (active == -1) {
        QCOMPARE(parsed, std::nullopt);
        return;
    }
    QVERIFY(parsed);
    // -2: the largest count, which a signed column cannot hold.
    QCOMPARE(parsed->active, active == -2 ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t(active));
    QCOMPARE(parsed->passive, std::uint64_t(passive));
}

void tst_TcpOpenCounter::countsTheConnectionsOpenedHere()
{
    const TcpOpenCounter counter("/proc/net/snmp");
    const std::optional<TcpOpenCounter::Opens> before = counter.read();
    QVERIFY(before);
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    // One side opened it, the other accepted it; the suite may open others meanwhile.
    const std::optional<TcpOpenCounter::Opens> after = counter.read();
    QVERIFY(after);
    QVERIFY(after->active >= before->active + 1);
    QVERIFY(after->passive >= before->passive + 1);
    // A file that is not there gives no result rather than counts of zero.
    QCOMPARE(TcpOpenCounter("/proc/missing/snmp").read(), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_TcpOpenCounter)
#include "tst_tcpopencounter.moc"
