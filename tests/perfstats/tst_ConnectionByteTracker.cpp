/*
 * Feeds a ConnectionByteTracker one listing of connections after another and checks how many bytes
 * each call says have moved since the listing before. Both the listings and the expected results
 * are written as short strings, so a row reads as a little history. Each row gets a new tracker,
 * and its state carries over between the listings of that row only.
 */
#include <QtTest>

#include "platform/linux/perfstats/ConnectionByteTracker.h"

using platform::ConnectionByteTracker;
using platform::TcpConnectionBytes;

namespace {

// "cookie:received:acked,..." for one listing.
std::vector<TcpConnectionBytes> listing(const QString& text)
{
    std::vector<TcpConnectionBytes> connections;
    for (const QString& entry : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList fields = entry.split(':');
        // Every entry needs all three numbers, as the fields are read without a check.
        connections.push_back({fields[0].toULongLong(), fields[1].toULongLong(), fields[2].toULongLong()});
    }
    return connections;
}

}  // namespace

class TestConnectionByteTracker : public QObject {
    Q_OBJECT

private slots:
    void addsUpWhatMoved_data();
    void addsUpWhatMoved();
};

void TestConnectionByteTracker::addsUpWhatMoved_data()
{
    // Listings one after the other, separated by "|", and what each call returns.
    QTest::addColumn<QString>("listings");
    QTest::addColumn<QString>("moved");

    QTest::newRow("first listing only sets baselines") << "1:500:700" << "0";
    QTest::newRow("both directions") << "1:500:700|1:600:750" << "0 150";
    QTest::newRow("standing still") << "1:5:5|1:5:5|1:5:5" << "0 0 0";
    QTest::newRow("several connections") << "1:0:0,2:0:0|1:10:1,2:100:1000" << "0 1111";
    QTest::newRow("new connection only sets its baseline") << "1:0:0|1:10:0,2:900000:900000|1:10:0,2:900001:900000"
                                                           << "0 10 1";
    QTest::newRow("closed connection drops out") << "1:10:10,2:50:50|1:20:10" << "0 10";
    // The empty text between the two bars is a listing without connections. It drops the baseline
    // of 100, so 300 only sets a new one and 301 counts as 1.
    QTest::newRow("gone for one listing starts afresh") << "1:100:0||1:300:0|1:301:0" << "0 0 0 1";
    // The fall from 100 to 40 counts as 0 but becomes the new baseline, so 50 then adds 10.
    QTest::newRow("counters going backwards") << "1:100:100|1:40:100|1:50:100" << "0 0 10";
    QTest::newRow("listed twice counts once") << "1:0:0|1:10:0,1:10:0" << "0 10";
    QTest::newRow("sum saturates") << "1:0:0,2:0:0|1:18446744073709551615:18446744073709551615,2:1:1"
                                   << "0 18446744073709551615";
}

void TestConnectionByteTracker::addsUpWhatMoved()
{
    QFETCH(QString, listings);
    QFETCH(QString, moved);

    ConnectionByteTracker tracker;
    QStringList results;
    // This split keeps empty parts, unlike the one in listing(), so an empty listing still makes a
    // call.
    for (const QString& text : listings.split('|'))
        results << QString::number(tracker.advance(listing(text)));
    QCOMPARE(results.join(' '), moved);
}

QTEST_GUILESS_MAIN(TestConnectionByteTracker)
#include "tst_ConnectionByteTracker.moc"
