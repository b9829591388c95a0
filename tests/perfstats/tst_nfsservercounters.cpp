/*
 * Checks how NfsServerCounters turns the kernel's NFS server statistics into four optional totals,
 * first from text passed straight to parse, then from files that ProcFixture puts under a
 * temporary root for read. Results are flattened into one line of text, in which an absent total
 * stays distinct from a zero one. Most rows are about damaged input, where a total has to be
 * absent and not wrong.
 */
#include <QtTest>

#include "ProcFixture.h"
#include "platform/linux/perfstats/NfsServerCounters.h"

using platform::NfsServerCounters;
using platform::NfsServerTotals;

namespace {

// What a busy server of a recent kernel shows. Neighbouring fields differ, so a
// field taken one position off gives a different number.
const QByteArray kKernelFile =
    "rc 0 1532 87\n"
    "fh 0 0 0 0 0\n"
    "io 1048576 2097152\n"
    "th 8 0 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000 0.000\n"
    "ra 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "net 1619 0 1619 4\n"
    "rpc 1619 0 0 0 0\n"
    "proc3 22 2 40 1 13 25 0 100 37 5 6 0 0 0 0 0 0 3 0 2 2 9 4\n"
    "proc4 2 1 1618\n"
    "proc4ops 75 0 0 0 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 118 119 120 121 122 123 124 125 126 "
    "127 "
    "128 129 130 131 132 133 134 135 136 3 41 7 140 141 142 143 144 145 146 147 148 149 150 151 152 153 154 155 156 "
    "157 "
    "158 159 160 161 162 163 164 165 166 167 168 169 170 171 172 173 174\n"
    "wdeleg_getattr 0\n";

// An absent total prints as "-", so it cannot pass for a counted 0.
QString field(const std::optional<std::uint64_t>& total)
{
    return total ? QString::number(*total) : QStringLiteral("-");
}

// "read written v3 v4", "-" for an absent total.
QString describe(const NfsServerTotals& totals)
{
    return QStringList{field(totals.bytesRead), field(totals.bytesWritten), field(totals.v3Writes),
                       field(totals.v4Writes)}
        .join(' ');
}

}  // namespace

class tst_NfsServerCounters final : public QObject {
    Q_OBJECT

private slots:
    void parsesTotals_data();
    void parsesTotals();
    void readsTheFile();
    void absentFileMeansNoServer();
    void doesNotMisreadALineCutOffAtTheReadLimit();
};

void tst_NfsServerCounters::parsesTotals_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    // WRITE is procedure 7 in NFSv3 and operation 38 in NFSv4, counted from 0 after the number
    // that gives the table's size. That leads to 37 in proc3 and 41 in proc4ops; one position off
    // would give 100 or 5, and 3 or 7.
    QTest::newRow("kernel format") << kKernelFile << "1048576 2097152 37 41";
    QTest::newRow("older kernel without NFSv4")
        << QByteArray("io 10 20\nproc2 18 0 0 0 0 0 0 0 0 99 0 0 0 0 0 0 0 0 0\n"
                      "proc3 22 0 0 0 0 0 0 0 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n")
        << "10 20 8 -";
    // proc2 is NFSv2 and proc4 counts whole compounds; neither is a write count.
    QTest::newRow("only proc2 and proc4")
        << QByteArray("proc2 18 0 0 0 0 0 0 0 0 99 0 0 0 0 0 0 0 0 0\nproc4 2 1 1618\n") << "- - - -";
    // Seven values reach only procedure 6, and 38 operations only operation 37, each one short of
    // WRITE.
    QTest::newRow("table too short for WRITE") << QByteArray("proc3 7 1 2 3 4 5 6 7\nproc4ops 38 0\n") << "- - - -";
    QTest::newRow("table declaring more than it holds") << QByteArray("proc3 22 1 2 3 4 5 6\nproc4ops 75 1 2 3\n")
                                                        << "- - - -";
    // One bad number makes the whole io line absent: the readable 12 is not reported alone.
    QTest::newRow("not a number") << QByteArray("io 12 abc\nproc3 22 0 0 0 0 0 0 0 7x\n") << "- - - -";
    QTest::newRow("negative") << QByteArray("io -1 5\nproc3 -22 0 0 0 0 0 0 0 7\n") << "- - - -";
    // This is 2^64, one more than fits; wrapping round would give a believable 0.
    QTest::newRow("beyond 64 bits") << QByteArray("io 18446744073709551616 1\n") << "- - - -";
    QTest::newRow("largest 64-bit totals") << QByteArray("io 18446744073709551615 0\n")
                                           << "18446744073709551615 0 - -";
    // The table declares 22 values and holds 8, yet WRITE is the eighth, so it counts.
    QTest::newRow("tabs and carriage returns") << QByteArray("io\t5  6\r\nproc3\t22 0 0 0 0 0 0 0 9\r\n")
                                               << "5 6 9 -";
    QTest::newRow("first line of a kind counts") << QByteArray("io 1 2\nio 3 4\n") << "1 2 - -";
    QTest::newRow("label only") << QByteArray("io\nproc3\nproc4ops\n") << "- - - -";
    QTest::newRow("label inside a word") << QByteArray("iox 1 2\nxio 3 4\n") << "- - - -";
    QTest::newRow("empty") << QByteArray() << "- - - -";
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("binary") << QByteArray("\0io 1 2\n\xff\xfe", 10) << "- - - -";
    QTest::newRow("no final newline") << QByteArray("io 7 8") << "7 8 - -";
    // clang-format on
}

void tst_NfsServerCounters::parsesTotals()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QCOMPARE(describe(NfsServerCounters::parse(std::string_view(text.constData(), text.size()))), expected);
}

void tst_NfsServerCounters::readsTheFile()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeNfsServerStatistics(kKernelFile));
    QCOMPARE(describe(NfsServerCounters(proc.root() / "net/rpc/nfsd").read()), "1048576 2097152 37 41");
}

void tst_NfsServerCounters::absentFileMeansNoServer()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QCOMPARE(describe(NfsServerCounters(proc.root() / "net/rpc/nfsd").read()), "- - - -");
}

// The filler ends 8 bytes before the limit, so of the last line only "io 5 123" falls inside it.
// Taken at face value that would be 123 bytes written instead of 123456, so both io totals must be
// absent, while the complete proc3 line still gives 37. The limit here has to agree with the
// reader's own, or the cut falls elsewhere.
void tst_NfsServerCounters::doesNotMisreadALineCutOffAtTheReadLimit()
{
    // Far larger than the kernel's file: the last line ends up cut inside a number.
    constexpr int kReadLimit = 16 * 1024;
    QByteArray text = "proc3 22 0 0 0 0 0 0 0 37 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    while (text.size() < kReadLimit - 8)
        text += "filler\n";
    text.truncate(kReadLimit - 8);
    // The cut may fall inside a filler word; the newline makes sure that "io" starts a line of its
    // own.
    text.back() = '\n';
    text += "io 5 123456\n";

    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeNfsServerStatistics(text));
    QCOMPARE(describe(NfsServerCounters(proc.root() / "net/rpc/nfsd").read()), "- - 37 -");
}

QTEST_GUILESS_MAIN(tst_NfsServerCounters)
#include "tst_nfsservercounters.moc"
