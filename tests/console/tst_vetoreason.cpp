/*
 * Compares the line that VetoReason::line builds for a sighted activity with the expected text.
 * The data function supplies rows of sighting, time, countdown flag and expected line, and the
 * test function runs once for each row. The countdown, where there is one, always spans 10 s to 20
 * s, so a row's time alone decides between before, during and after.
 */
#include <QtTest>

#include "platform/linux/console/VetoReason.h"

using namespace std::chrono_literals;
using platform::ActivitySighting;
using platform::VetoReason;

class tst_VetoReason final : public QObject {
    Q_OBJECT

private slots:
    void saysWhatWasSeenAndWhen_data();
    void saysWhatWasSeenAndWhen();
};

void tst_VetoReason::saysWhatWasSeenAndWhen_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<qint64>("atMs");
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<QString>("line");

    // Rows that share this text differ only in the clause about time that follows it.
    const QString traffic = "file-sharing traffic on port 445 (192.0.2.7)";
    // The countdown ran from 10 s to 20 s on the steady clock.
    QTest::newRow("during") << traffic << qint64(12'340) << true
                            << "Torpora: not suspended: file-sharing traffic on port 445 (192.0.2.7) "
                               "during the countdown (2.3 s after it began)\n";
    // The first moment belongs to the countdown: 10,000 - 10,000 gives 0.0 s, not "before". In the
    // row above, 12,340 - 10,000 is 2,340 ms, shown with one decimal as 2.3 s.
    QTest::newRow("at its first tick") << traffic << qint64(10'000) << true
                                       << "Torpora: not suspended: file-sharing traffic on port 445 (192.0.2.7) "
                                          "during the countdown (0.0 s after it began)\n";
    QTest::newRow("before") << traffic << qint64(9'000) << true
                            << "Torpora: not suspended: file-sharing traffic on port 445 (192.0.2.7) "
                               "before the countdown\n";
    // One millisecond past the end at 20,000 already counts as after.
    QTest::newRow("after") << traffic << qint64(20'001) << true
                           << "Torpora: not suspended: file-sharing traffic on port 445 (192.0.2.7) "
                              "after the countdown\n";
    // Without a countdown the time has nothing to relate to, so the 5,000 must leave no trace in
    // the line.
    QTest::newRow("no countdown") << traffic << qint64(5'000) << false
                                  << "Torpora: not suspended: file-sharing traffic on port 445 (192.0.2.7)\n";
    // A process names itself: nothing in its name may act on the terminal or break the line.
    QTest::newRow("hostile process name")
        << "a virtual machine or DOS emulator (qemu\x1b]0;x\x07\nrm, pid 7) was running" << qint64(15'000) << true
        << "Torpora: not suspended: a virtual machine or DOS emulator (qemu\\e]0;x\\a\\nrm, pid 7) was running "
           "during the countdown (5.0 s after it began)\n";
}

void tst_VetoReason::saysWhatWasSeenAndWhen()
{
    QFETCH(QString, what);
    QFETCH(qint64, atMs);
    QFETCH(bool, countdown);
    QFETCH(QString, line);

    const ActivitySighting sighting{what.toStdString(), std::chrono::milliseconds(atMs)};
    // An empty optional, not a span of zero length, stands for no countdown.
    const std::optional<VetoReason::Countdown> span =
        countdown ? std::optional<VetoReason::Countdown>(VetoReason::Countdown{10s, 20s}) : std::nullopt;
    QCOMPARE(QString::fromStdString(VetoReason::line("Torpora", sighting, span)), line);
}

QTEST_APPLESS_MAIN(tst_VetoReason)
#include "tst_vetoreason.moc"
