/*
 * Checks the layer that looks up activity values by name and takes a new sample only when the last
 * one is old enough. A ManualClock sets the age of the sample, so the interval is tested to the
 * millisecond without waiting. Both tests read a value once to fix the baselines, then change the
 * sources, advance the clock and read again. That first read must come before the changes, or
 * there would be no difference to report.
 */
#include <chrono>

#include <QtTest>

#include "LoopbackConnection.h"
#include "ManualClock.h"
#include "ProcFixture.h"
#include "platform/linux/perfstats/CachedActivityStatistics.h"

using namespace std::chrono_literals;
using platform::ActivitySampler;
using platform::CachedActivityStatistics;

class tst_CachedActivityStatistics final : public QObject {
    Q_OBJECT

private slots:
    void samplesAtMostEveryInterval_data();
    void samplesAtMostEveryInterval();
    void looksUpValuesByName_data();
    void looksUpValuesByName();
};

void tst_CachedActivityStatistics::samplesAtMostEveryInterval_data()
{
    QTest::addColumn<int>("laterMs");
    QTest::addColumn<bool>("resampled");

    QTest::newRow("same moment") << 0 << false;
    QTest::newRow("within the interval") << 100 << false;
    QTest::newRow("just before the interval ends") << 399 << false;
    // The interval's end is included: at 399 ms the old sample still serves, at 400 ms a new one
    // is due. These rows spell out the length of kSampleInterval and have to change with it.
    QTest::newRow("at the end of the interval") << 400 << true;
    QTest::newRow("long after") << 5000 << true;
}

void tst_CachedActivityStatistics::samplesAtMostEveryInterval()
{
    QFETCH(int, laterMs);
    QFETCH(bool, resampled);

    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeNfsServerStatistics(ProcFixture::nfsServerStatistics(1000, 1000, 10, 10)));
    ManualClock clock;
    CachedActivityStatistics statistics(ActivitySampler::open(proc.root(), {}), clock);
    // The totals of 2000 bytes and 20 writes are the baseline from here on.
    QCOMPARE(statistics.value("MSNServer\\Bytes"), 0u);

    QVERIFY(proc.writeNfsServerStatistics(ProcFixture::nfsServerStatistics(1500, 1000, 13, 10)));
    clock.advance(std::chrono::milliseconds(laterMs));
    // A new sample gives 2500 - 2000 = 500; without one the 0 from before is repeated.
    QCOMPARE(statistics.value("MSNServer\\Bytes"), resampled ? 500u : 0u);
    // Read at the same moment, this must come from the same sample as the bytes. A second sample
    // would find nothing changed and give 0 instead of 3.
    QCOMPARE(statistics.value("MSNServer\\Writes"), resampled ? 3u : 0u);
}

void tst_CachedActivityStatistics::looksUpValuesByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");  // -1: no such value

    QTest::newRow("VMs") << "KERNEL\\VMs" << 2;
    // 1000 bytes over 0.4 s, sent by one end and received by the other.
    QTest::newRow("throughput") << "MSNServer\\Throughput" << 5000;
    // Read and written together go from 2000 to 2500, and the writes in the next row from 20 to
    // 23.
    QTest::newRow("bytes") << "MSNServer\\Bytes" << 500;
    QTest::newRow("writes") << "MSNServer\\Writes" << 3;
    QTest::newRow("any case") << "msnserver\\WRITES" << 3;
    QTest::newRow("other value") << "KERNEL\\CPUUsage" << -1;
    // Apart from case the whole name must match; neither a prefix nor a name with a space after it
    // is accepted.
    QTest::newRow("part of a name") << "KERNEL\\VM" << -1;
    QTest::newRow("trailing space") << "KERNEL\\VMs " << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_CachedActivityStatistics::looksUpValuesByName()
{
    QFETCH(QString, name);
    QFETCH(int, expected);

    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(1, "dosbox\n"));
    QVERIFY(proc.addProcess(2, "qemu-kvm\n"));
    QVERIFY(proc.writeNfsServerStatistics(ProcFixture::nfsServerStatistics(1000, 1000, 10, 10)));
    LoopbackConnection connection(LoopbackConnection::Family::kIpv4);
    QVERIFY(connection.isConnected());
    ManualClock clock;
    CachedActivityStatistics statistics(ActivitySampler::open(proc.root(), {connection.serverPort()}), clock);
    // This checks that a value is present, not that it differs from 0, and it leaves the baselines
    // set.
    QVERIFY(statistics.value("KERNEL\\VMs"));

    QVERIFY(proc.writeNfsServerStatistics(ProcFixture::nfsServerStatistics(1200, 1300, 12, 11)));
    QVERIFY(connection.clientSends(1000));
    clock.advance(CachedActivityStatistics::kSampleInterval);
    const std::string key = name.toStdString();
    const std::optional<std::uint32_t> value = statistics.value(key);
    // Comparing optionals keeps an unknown name apart from a value that is 0.
    QCOMPARE(value, expected < 0 ? std::nullopt : std::optional<std::uint32_t>(expected));
}

QTEST_GUILESS_MAIN(tst_CachedActivityStatistics)
#include "tst_cachedactivitystatistics.moc"
