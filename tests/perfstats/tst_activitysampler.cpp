/*
 * Checks the samples that ActivitySampler derives from three sources: the process list, the NFS
 * server statistics and the kernel's TCP connections. The first two come from a ProcFixture root,
 * while the connections are real loopback sockets on ports handed to open. The tests pass the time
 * to sample themselves, so no case has to wait. A first sample only sets baselines for traffic and
 * server activity; later ones report what changed since the sample before, which makes the order
 * of writes, sends and samples matter in each test.
 */
#include <chrono>
#include <limits>

#include <QtTest>

#include "LoopbackConnection.h"
#include "ProcFixture.h"
#include "platform/linux/perfstats/ActivitySampler.h"

using namespace std::chrono_literals;
using platform::ActivitySample;
using platform::ActivitySampler;

namespace {

// The sample's figures are 32 bits wide and stop at this value instead of wrapping round.
constexpr std::uint32_t kSaturated = std::numeric_limits<std::uint32_t>::max();

// A missing total stays distinct from a total of 0: "-" gives nullopt and "0" gives 0.
std::optional<std::uint64_t> total(const QString& field)
{
    return field == "-" ? std::nullopt : std::optional<std::uint64_t>(field.toULongLong());
}

// "read written v3 v4" with "-" for a missing line, or "absent" for no file at all.
bool writeNfsServerState(ProcFixture& proc, const QString& state)
{
    // Succeeds whether or not there was a file, so a row may begin with "absent".
    if (state == "absent") {
        proc.removeNfsServerStatistics();
        return true;
    }
    // The state must have four fields, since all four are indexed below without a check.
    const QStringList fields = state.split(' ');
    return proc.writeNfsServerStatistics(
        ProcFixture::nfsServerStatistics(total(fields[0]), total(fields[1]), total(fields[2]), total(fields[3])));
}

}  // namespace

class tst_ActivitySampler final : public QObject {
    Q_OBJECT

private slots:
    void openNeedsAReadableProcRoot();
    void firstSampleSetsTheBaselines();
    void countsVirtualMachinesAtEverySample();
    void nfsServerActivity_data();
    void nfsServerActivity();
    void throughputFollowsTheTraffic_data();
    void throughputFollowsTheTraffic();
    void newConnectionCountsFromItsStart_data();
    void newConnectionCountsFromItsStart();
    void closedConnectionLeavesNoTrace();
};

void tst_ActivitySampler::openNeedsAReadableProcRoot()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeFile("file", "x"));
    // A root that is missing and one that is a plain file both make open fail, whatever the ports.
    QVERIFY(!ActivitySampler::open(proc.root() / "missing", {}));
    QVERIFY(!ActivitySampler::open(proc.root() / "file", {}));

    // Nothing to read but the root itself: every source is absent and counts 0.
    const auto sampler = ActivitySampler::open(proc.root(), {});
    QVERIFY(sampler);
    QCOMPARE(sampler->sample(0s), ActivitySample{});
    QCOMPARE(sampler->sample(1s), ActivitySample{});
}

void tst_ActivitySampler::firstSampleSetsTheBaselines()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(10, "qemu-system-x86\n"));
    QVERIFY(proc.addProcess(11, "dosbox-x\n"));
    QVERIFY(writeNfsServerState(proc, "5000000 6000000 700 800"));
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    QVERIFY(connection.clientSends(100000));

    const auto sampler = ActivitySampler::open(proc.root(), {connection.serverPort()});
    QVERIFY(sampler);
    // Both processes count at once, but the server's large totals and the 100000 bytes sent before
    // open are history and give 0.
    QCOMPARE(sampler->sample(10s), (ActivitySample{2, 0, 0, 0}));
}

void tst_ActivitySampler::countsVirtualMachinesAtEverySample()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(10, "qemu-system-x86\n"));
    const auto sampler = ActivitySampler::open(proc.root(), {});
    QVERIFY(sampler);
    QCOMPARE(sampler->sample(1s).vms, 1u);
    QVERIFY(proc.addProcess(11, "VBoxHeadless\n"));
    // One millisecond is enough for a new count: the sampler does not hold back samples that come
    // close together.
    QCOMPARE(sampler->sample(1s + 1ms).vms, 2u);
    QVERIFY(proc.removeProcess(10));
    QCOMPARE(sampler->sample(1s + 2ms).vms, 1u);
}

void tst_ActivitySampler::nfsServerActivity_data()
{
    // clang-format off
    // The server's state at each sample, separated by "|", and "bytes writes" of each sample.
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("expected");

    // Bytes are read plus written: 300, then 450, then 1450, which gives 150 and 1000. Writes are
    // the last two fields added up: 12, 15 and 25, which gives 3 and 10.
    QTest::newRow("moving") << "100 200 5 7|150 300 6 9|1150 300 6 19" << "0 0|150 3|1000 10";
    QTest::newRow("standing still") << "100 200 5 7|100 200 5 7" << "0 0|0 0";
    QTest::newRow("no server") << "absent|absent" << "0 0|0 0";
    // The first totals seen become the baseline, so the 18000000 bytes from before are not
    // reported. Only the step after it counts, 10 bytes and 1 write.
    QTest::newRow("server appears") << "absent|9000000 9000000 900 900|9000010 9000000 901 900"
                                    << "0 0|0 0|10 1";
    // The baseline goes with the file. The totals come back 100 higher than they were, yet the
    // last sample is 0 because it sets a new baseline.
    QTest::newRow("server goes away") << "100 200 5 7|absent|150 250 6 8" << "0 0|0 0|0 0";
    // Totals that fall from 18000 to 30 give 0 rather than a huge unsigned difference. They are
    // also the next baseline, so 35 then gives 5, and writes going from 3 to 4 give 1.
    QTest::newRow("server restarted") << "9000 9000 90 90|10 20 1 2|15 20 2 2" << "0 0|0 0|5 1";
    QTest::newRow("NFSv3 only") << "0 0 5 -|0 0 8 -" << "0 0|0 3";
    QTest::newRow("NFSv4 only") << "0 0 - 5|0 0 - 9" << "0 0|0 4";
    // Each version has a baseline of its own. The 900 that appears in the second state is not
    // counted, only the step from 5 to 6; the third state adds the step from 900 to 901.
    QTest::newRow("version enabled while running") << "0 0 5 -|0 0 6 900|0 0 6 901" << "0 0|0 1|0 1";
    // The bytes grow by 8589934593 and the writes by 8589934592, both beyond 32 bits, so both stop
    // at 4294967295.
    QTest::newRow("saturates") << "0 0 0 0|8589934592 1 4294967296 4294967296" << "0 0|4294967295 4294967295";
    // clang-format on
}

void tst_ActivitySampler::nfsServerActivity()
{
    QFETCH(QString, states);
    QFETCH(QString, expected);

    ProcFixture proc;
    QVERIFY(proc.isValid());
    const auto sampler = ActivitySampler::open(proc.root(), {});
    QVERIFY(sampler);
    QStringList results;
    std::chrono::nanoseconds now = 0s;
    for (const QString& state : states.split('|')) {
        QVERIFY(writeNfsServerState(proc, state));
        // Samples are 250 ms apart, but bytes and writes are plain differences and not rates: 150
        // bytes moved are reported as 150.
        const ActivitySample sample = sampler->sample(now += 250ms);
        results << QStringLiteral("%1 %2").arg(sample.bytes).arg(sample.writes);
    }
    QCOMPARE(results.join('|'), expected);
}

void tst_ActivitySampler::throughputFollowsTheTraffic_data()
{
    QTest::addColumn<qint64>("uploaded");
    QTest::addColumn<qint64>("downloaded");
    QTest::addColumn<qint64>("intervalNs");
    QTest::addColumn<uint>("throughput");

    // Both ends are watched, so every byte counts twice: sent by one, received by the other.
    QTest::newRow("upload over a second") << 300000LL << 0LL << 1000000000LL << 600000u;
    QTest::newRow("download over a second") << 0LL << 299999LL << 1000000000LL << 600000u;  // + the answer byte
    // With the answer byte 300000 bytes cross the connection. Counted twice that is 600000, and
    // over 0.25 s it makes 2400000 a second.
    QTest::newRow("both over a quarter second") << 100000LL << 199999LL << 250000000LL << 2400000u;
    // Two bytes in 10 s are 0.2 a second, which is reported as 1 so that traffic never looks like
    // none.
    QTest::newRow("a trickle still counts") << 1LL << 0LL << 10000000000LL << 1u;
    // An interval of 0 cannot be divided by, so 1 ms stands in for it: 2000 bytes in 0.001 s are
    // 2000000 a second.
    QTest::newRow("same moment counts as a millisecond") << 1000LL << 0LL << 0LL << 2000000u;
    // 10000000 bytes in 1 ms are 10000000000 a second, more than 32 bits can hold.
    QTest::newRow("faster than 4 GB/s saturates") << 5000000LL << 0LL << 1000000LL << kSaturated;
}

void tst_ActivitySampler::throughputFollowsTheTraffic()
{
    QFETCH(qint64, uploaded);
    QFETCH(qint64, downloaded);
    QFETCH(qint64, intervalNs);
    QFETCH(uint, throughput);

    ProcFixture proc;
    QVERIFY(proc.isValid());
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    // The connection's port stands between two others, so a match on the first or last port alone
    // would not do.
    const auto sampler = ActivitySampler::open(proc.root(), {139, connection.serverPort(), 2049});
    QVERIFY(sampler);

    std::chrono::nanoseconds now = 100s;
    // This sample has to come before the sends, or their bytes would fall into the baseline.
    QCOMPARE(sampler->sample(now).throughput, 0u);
    if (uploaded > 0)
        QVERIFY(connection.clientSends(static_cast<std::size_t>(uploaded)));
    if (downloaded > 0)
        QVERIFY(connection.serverSends(static_cast<std::size_t>(downloaded)));
    QCOMPARE(sampler->sample(now += std::chrono::nanoseconds(intervalNs)).throughput, throughput);
    // Nothing moved since.
    QCOMPARE(sampler->sample(now += 250ms).throughput, 0u);
}

void tst_ActivitySampler::newConnectionCountsFromItsStart_data()
{
    QTest::addColumn<qint64>("uploaded");
    QTest::addColumn<bool>("clientCloses");
    QTest::addColumn<uint>("throughput");

    QTest::newRow("idle") << 0LL << false << 0u;
    QTest::newRow("idle, closed by the client") << 0LL << true << 0u;
    // 5000 bytes counted at both ends are 10000, and over 0.25 s that is 40000 a second.
    QTest::newRow("upload") << 5000LL << false << 40000u;
    // Both sides are still listed while they close.
    QTest::newRow("upload, closed by the client") << 5000LL << true << 40000u;
}

void tst_ActivitySampler::newConnectionCountsFromItsStart()
{
    QFETCH(qint64, uploaded);
    QFETCH(bool, clientCloses);
    QFETCH(uint, throughput);

    ProcFixture proc;
    QVERIFY(proc.isValid());
    // This connection only serves to obtain a port number. It is closed before the sampler opens,
    // so that the connection made later on the same port is a new one to the sampler.
    LoopbackConnection old(LoopbackConnection::Family::kIpv4);
    QVERIFY(old.isConnected());
    old.closeListener();
    const std::uint16_t port = old.serverPort();
    old.close();
    const auto sampler = ActivitySampler::open(proc.root(), {port});
    QVERIFY(sampler);
    QCOMPARE(sampler->sample(1s).throughput, 0u);

    // The port is free again for a connection that begins after the first sample.
    const auto connection = std::make_unique<LoopbackConnection>(LoopbackConnection::Family::kIpv4, port);
    QVERIFY(connection->isConnected());
    if (uploaded > 0)
        QVERIFY(connection->clientSends(static_cast<std::size_t>(uploaded)));
    if (clientCloses)
        connection->clientCloses();
    // A connection first seen after the baseline sample counts with all it has carried. Taking its
    // first totals as a baseline would report 0 for the upload.
    QCOMPARE(sampler->sample(1250ms).throughput, throughput);
    QCOMPARE(sampler->sample(1500ms).throughput, 0u);
}

void tst_ActivitySampler::closedConnectionLeavesNoTrace()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    auto connection = std::make_unique<LoopbackConnection>(LoopbackConnection::Family::kIpv6Mapped);
    QVERIFY(connection->isConnected());
    const std::uint16_t port = connection->serverPort();
    const auto sampler = ActivitySampler::open(proc.root(), {port});
    QVERIFY(sampler);

    QVERIFY(connection->clientSends(50000));
    // The first 50000 bytes are part of the baseline; only the second 50000, counted twice over
    // one second, make the 100000 below.
    QCOMPARE(sampler->sample(1s).throughput, 0u);
    QVERIFY(connection->clientSends(50000));
    QCOMPARE(sampler->sample(2s).throughput, 100000u);
    connection->close();
    // The bytes were all reported at 2 s, so the end of the connection must neither repeat them
    // nor show up as a drop.
    QCOMPARE(sampler->sample(3s).throughput, 0u);
    QCOMPARE(sampler->sample(4s).throughput, 0u);
}

QTEST_GUILESS_MAIN(tst_ActivitySampler)
#include "tst_activitysampler.moc"
