/*
 * Checks when OutsideRoutes finds a route that leads off the machine. The first test gives table
 * texts to listsOne, where only routes on an interface other than lo count; the second changes the
 * files under a ProcFixture root and asks exist, which must answer yes whenever it cannot be sure.
 */
#include <QtTest>

#include "ProcFixture.h"
#include "platform/linux/perfstats/OutsideRoutes.h"

using platform::OutsideRoutes;
using Table = OutsideRoutes::Table;

namespace {

const QByteArray kIpv4Heading =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT                 \n";
const QByteArray kIpv6Loopback =
    "00000000000000000000000000000001 80 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000000 00000002 00000000 80200001       lo\n";
// A rejecting route is listed on lo as well, so the interface name alone keeps it from counting.
const QByteArray kIpv6Unreachable =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

}  // namespace

class tst_OutsideRoutes final : public QObject {
    Q_OBJECT

private slots:
    void readsTheTables_data();
    void readsTheTables();
    void takesWhatCannotBeReadAsLeadingOff();
};

void tst_OutsideRoutes::readsTheTables_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("leadsOff");

    QTest::newRow("IPv4, heading alone") << Table::kIpv4 << kIpv4Heading << false;
    QTest::newRow("IPv4, a default route")
        << Table::kIpv4 << kIpv4Heading + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0   \n"
        << true;
    QTest::newRow("IPv4, loopback") << Table::kIpv4
                                    << kIpv4Heading + "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\n"
                                    << false;
    // The name has to match "lo" as a whole, not just begin with it.
    QTest::newRow("IPv4, an interface named like loopback")
        << Table::kIpv4 << kIpv4Heading + "lo0\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\n"
        << true;
    // An empty text lists no route; a table that cannot be read is another matter, tested further
    // down.
    QTest::newRow("IPv4, empty") << Table::kIpv4 << QByteArray() << false;
    QTest::newRow("IPv6, loopback and rejects") << Table::kIpv6 << kIpv6Loopback + kIpv6Unreachable << false;
    QTest::newRow("IPv6, a link beside")
        << Table::kIpv6
        << kIpv6Loopback
            + "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
              "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n"
        << true;
    // The interface is the last column, so a missing newline must not lose the line.
    QTest::newRow("IPv6, last line unended")
        << Table::kIpv6 << kIpv6Loopback + "fe80 40 0 00 0 100 1 0 1 wlan0" << true;
    QTest::newRow("IPv6, empty") << Table::kIpv6 << QByteArray() << false;
}

void tst_OutsideRoutes::readsTheTables()
{
    QFETCH(Table, table);
    QFETCH(QByteArray, text);
    QFETCH(bool, leadsOff);
    QCOMPARE(OutsideRoutes::listsOne(table, std::string_view(text.constData(), text.size())), leadsOff);
}

void tst_OutsideRoutes::takesWhatCannotBeReadAsLeadingOff()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    // One object serves all the steps, so each call to exist has to read the files afresh.
    const OutsideRoutes routes(proc.root() / "net");
    // Neither table.
    QVERIFY(routes.exist());
    QVERIFY(proc.writeFile("net/route", kIpv4Heading));
    // One readable table is not enough, as the other could still hold a route.
    QVERIFY(routes.exist());
    QVERIFY(proc.writeFile("net/ipv6_route", kIpv6Loopback));
    // The only certain no: both tables are there and neither lists anything beyond lo.
    QVERIFY(!routes.exist());
    // More than a table of loopback routes ever holds.
    QByteArray many;
    // Each line is a loopback route, so only the table's length can turn the answer back to yes.
    while (many.size() < 16 * 1024)
        many += kIpv6Loopback;
    QVERIFY(proc.writeFile("net/ipv6_route", many));
    QVERIFY(routes.exist());
}

QTEST_GUILESS_MAIN(tst_OutsideRoutes)
#include "tst_outsideroutes.moc"
