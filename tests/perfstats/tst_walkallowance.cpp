/*
 * Checks a limiter that starts with four walks in reserve, gains one a second and holds no more
 * than four. Each row pairs ask times in milliseconds with a 1 or 0 per ask, and the test replays
 * them in order on one fresh WalkAllowance, so earlier answers shape later ones.
 */
#include <QtTest>

#include "platform/linux/perfstats/WalkAllowance.h"

using platform::WalkAllowance;

class tst_WalkAllowance final : public QObject {
    Q_OBJECT

private slots:
    void allowsASteadyRateWithAReserve_data();
    void allowsASteadyRateWithAReserve();
};

void tst_WalkAllowance::allowsASteadyRateWithAReserve_data()
{
    // Walks asked for at these times (ms), and which were allowed.
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("allowed");

    QTest::newRow("the reserve at once") << "0 0 0 0 0"
                                         << "1 1 1 1 0";
    QTest::newRow("then one a second") << "0 0 0 0 999 1000 1500 1999 2000"
                                       << "1 1 1 1 0 1 0 0 1";
    // The reserve left after each ask runs 3, 2.4, 1.8, 1.2, 0.6, 0; then 0.4 and 0.8 are too
    // little, 1.2 at 3200 leaves 0.2, and 4000 finds exactly 1.
    QTest::newRow("polls 0.4 s apart") << "0 400 800 1200 1600 2000 2400 2800 3200 3600 4000 4400"
                                       << "1 1 1 1 1 1 0 0 1 0 1 0";
    // Sixty idle seconds bring back four walks, not sixty.
    QTest::newRow("a quiet spell fills the reserve") << "0 0 0 0 0 60000 60000 60000 60000 60000"
                                                     << "1 1 1 1 0 1 1 1 1 0";
    QTest::newRow("refused asks cost nothing") << "0 0 0 0 0 0 0 1000"
                                               << "1 1 1 1 0 0 0 1";
}

void tst_WalkAllowance::allowsASteadyRateWithAReserve()
{
    QFETCH(QString, times);
    QFETCH(QString, allowed);
    WalkAllowance allowance;
    QStringList results;
    for (const QString& time : times.split(' '))
        results << (allowance.take(std::chrono::milliseconds(time.toLongLong())) ? "1" : "0");
    QCOMPARE(results.join(' '), allowed);
}

QTEST_GUILESS_MAIN(tst_WalkAllowance)
#include "tst_walkallowance.moc"
