/*
 * Checks how ConnectionByteTracker turns successive listings of connections into the number of
 * bytes moved between them. Each row is a small script: its listings are parsed and fed in order
 * to one tracker, and the results are joined and compared as text. The tracker carries its state
 * from one listing to the next, so what a listing gives depends on those before it.
 */
#include <QtTest>

#include "platform/linux/perfstats/ConnectionByteTracker.h"

using platform::ConnectionByteTracker;
using platform::FileSharingConnection;

namespace {

// "cookie:received:sent,..." for one listing.
std::vector<FileSharingConnection> listing(const QString& text)
{
    std::vector<FileSharingConnection> connections;
    // Empty parts are skipped, so an empty text becomes a listing without connections.
    for (const QString& entry : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList fields = entry.split(':');
        FileSharingConnection connection;
        connection.bytes = {fields[0].toULongLong(), fields[1].toULongLong(), fields[2].toULongLong()};
        connections.push_back(connection);
    }
    return connections;
}

}  // namespace

class tst_ConnectionByteTracker final : public QObject {
    Q_OBJECT

private slots:
    void addsUpWhatMoved_data();
    void addsUpWhatMoved();
};

void tst_ConnectionByteTracker::addsUpWhatMoved_data()
{
    // clang-format off
    // Listings one after the other, separated by "|", and what each call returns.
    QTest::addColumn<QString>("listings");
    QTest::addColumn<QString>("moved");

    QTest::newRow("first listing only sets baselines") << "1:500:700,2:9:9" << "0";
    QTest::newRow("both directions") << "1:500:700|1:600:750" << "0 150";
    QTest::newRow("standing still") << "1:5:5|1:5:5|1:5:5" << "0 0 0";
    QTest::newRow("several connections") << "1:0:0,2:0:0|1:10:1,2:100:1000" << "0 1111";
    // Connection 2 brings 900 + 9000 and connection 1 adds 10, together 9910. After that only the
    // one new byte counts.
    QTest::newRow("new connection counts all it carried") << "1:0:0|1:10:0,2:900:9000|1:10:0,2:901:9000"
                                                          << "0 9910 1";
    QTest::newRow("new and idle") << "|1:0:0|1:0:0" << "0 0 0";
    // An empty first listing still uses up the baseline, so the connection after it counts in
    // full.
    QTest::newRow("new after an empty first listing") << "|1:40:2" << "0 42";
    QTest::newRow("came and went between two others") << "1:0:0|1:0:0,2:300:0|1:0:0" << "0 300 0";
    QTest::newRow("closed connection drops out") << "1:10:10,2:50:50|1:20:10" << "0 10";
    // A connection missing from one listing is forgotten. On its return it counts as new, 300 and
    // not the 200 above its old total.
    QTest::newRow("gone for one listing counts all again") << "1:100:0||1:300:0|1:301:0" << "0 0 300 1";
    // A counter that falls adds 0 and becomes the new baseline, so 40 to 50 then gives 10.
    QTest::newRow("counters going backwards") << "1:100:100|1:40:100|1:50:100" << "0 0 10";
    QTest::newRow("listed twice counts once") << "1:0:0|1:10:0,1:10:0" << "0 10";
    QTest::newRow("new, listed twice, counts once") << "|1:10:0,1:10:0" << "0 10";
    // The sum stops at the largest 64-bit value; wrapping round would turn it into a small number.
    QTest::newRow("sum saturates") << "1:0:0,2:0:0|1:18446744073709551615:18446744073709551615,2:1:1"
                                   << "0 18446744073709551615";
    // clang-format on
}

void tst_ConnectionByteTracker::addsUpWhatMoved()
{
    QFETCH(QString, listings);
    QFETCH(QString, moved);

    ConnectionByteTracker tracker;
    QStringList results;
    // Unlike the split inside a listing, this one keeps empty parts, which is how a row can
    // contain an empty listing.
    for (const QString& text : listings.split('|'))
        results << QString::number(tracker.advance(listing(text)));
    QCOMPARE(results.join(' '), moved);
}

QTEST_GUILESS_MAIN(tst_ConnectionByteTracker)
#include "tst_connectionbytetracker.moc"
