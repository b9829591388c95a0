/*
 * Checks a poller that reads a sysfs power tree at a fixed interval and calls back when the status
 * it reads differs from the last one. Before each test a fresh laptop tree is written; the test
 * then runs the poller inside a modal run of the fake platform and moves the fake clock by hand,
 * so nothing waits in real time. The callback only counts, and the counts are compared once the
 * run is over. The fake platform is shared by the tests, while the tree is not.
 */
#include <functional>

#include <QTest>

#include "platform/fake/FakePlatform.h"
#include "platform/linux/power/SysfsPowerPoller.h"
#include "tests/power/ModalRun.h"
#include "tests/power/SysfsTree.h"

using platform::SysfsPowerPoller;
using TreeChange = std::function<bool(SysfsTree&)>;

// Makes TreeChange usable as a column of the data table. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(TreeChange)

namespace {

constexpr UINT kIntervalMs = 2000;

// The lambda keeps the bare pointers, so the strings must live as long as the table; the callers
// pass literals.
TreeChange setting(const char* supply, const char* attribute, const char* value)
{
    return [=](SysfsTree& tree) {
        return tree.set(QString::fromLatin1(supply), QString::fromLatin1(attribute), QString::fromLatin1(value));
    };
}

}  // namespace

class tst_SysfsPowerPoller final : public QObject {
    Q_OBJECT

private slots:
    void init();

    void tellsAChangeBetweenTwoReads_data();
    void tellsAChangeBetweenTwoReads();
    void readsNoMoreOftenThanItsInterval();
    void comparesWithTheStatusAtItsStart();
    void stoppedItReadsNoMore();

private:
    platform::fake::FakePlatform m_platform;
    std::unique_ptr<SysfsTree> m_tree;
};

// QTest runs this before every test function and every data row, so a tree that one row has
// emptied never reaches the next.
void tst_SysfsPowerPoller::init()
{
    m_tree = std::make_unique<SysfsTree>();
    QVERIFY(m_tree->isValid());
    QVERIFY(m_tree->writeLaptop());
}

void tst_SysfsPowerPoller::tellsAChangeBetweenTwoReads_data()
{
    // clang-format off
    QTest::addColumn<TreeChange>("change");
    // Callbacks over three intervals: a change that lasts is told once, not at each read.
    QTest::addColumn<int>("told");

    QTest::newRow("nothing changed") << TreeChange([](SysfsTree&) { return true; }) << 0;
    QTest::newRow("the same value written again") << setting("AC", "online", "1") << 0;
    QTest::newRow("mains unplugged") << setting("AC", "online", "0") << 1;
    QTest::newRow("battery starts charging") << setting("BAT0", "status", "Charging") << 1;
    QTest::newRow("one percent less") << setting("BAT0", "capacity", "49") << 1;
    QTest::newRow("battery taken out") << TreeChange([](SysfsTree& tree) { return tree.removeSupply("BAT0"); }) << 1;
    // The scope Device marks a battery that feeds a peripheral, so its arrival leaves the
    // machine's own status as it was.
    QTest::newRow("a mouse's battery") << TreeChange([](SysfsTree& tree) {
        return tree.set("hidpp_battery_0", "scope", "Device") && tree.set("hidpp_battery_0", "type", "Battery") &&
               tree.set("hidpp_battery_0", "capacity", "5");
    }) << 0;
    QTest::newRow("the class itself gone")
        << TreeChange([](SysfsTree& tree) { return tree.removeAll(); }) << 1;
    // clang-format on
}

void tst_SysfsPowerPoller::tellsAChangeBetweenTwoReads()
{
    QFETCH(TreeChange, change);
    QFETCH(int, told);

    int changes = 0;
    insideModalRun(m_platform, [&] {
        SysfsPowerPoller poller(m_platform.eventLoop, m_tree->root(), kIntervalMs, [&] { ++changes; });
        poller.start();
        // Only after start(), which takes the status that later reads are compared with.
        QVERIFY(change(*m_tree));
        // With 2000 ms the clock goes to 6000: one read can find the change, and the later ones
        // must find nothing new.
        m_platform.eventLoop.advance(3 * kIntervalMs);
    });

    QCOMPARE(changes, told);
}

void tst_SysfsPowerPoller::readsNoMoreOftenThanItsInterval()
{
    std::vector<int> changesSeen;
    insideModalRun(m_platform, [&] {
        int changes = 0;
        SysfsPowerPoller poller(m_platform.eventLoop, m_tree->root(), kIntervalMs, [&] { ++changes; });
        poller.start();
        // Traced: at 1999 ms nothing is told, at 2000 the 49 is; at 3999 the count is still 1, and
        // at 4000 the 48 makes it 2.
        for (const char* capacity : {"49", "48"}) {
            QVERIFY(m_tree->set("BAT0", "capacity", capacity));
            m_platform.eventLoop.advance(kIntervalMs - 1);
            changesSeen.push_back(changes);
            m_platform.eventLoop.advance(1);
            changesSeen.push_back(changes);
        }
    });

    QCOMPARE(changesSeen, (std::vector<int>{0, 1, 1, 2}));
}

void tst_SysfsPowerPoller::comparesWithTheStatusAtItsStart()
{
    int changes = 0;
    insideModalRun(m_platform, [&] {
        SysfsPowerPoller poller(m_platform.eventLoop, m_tree->root(), kIntervalMs, [&] { ++changes; });
        poller.start();
        poller.stop();
        // Unplugged while it was stopped: a start takes the machine as it finds it.
        QVERIFY(m_tree->set("AC", "online", "0"));
        poller.start();
        m_platform.eventLoop.advance(3 * kIntervalMs);
    });

    QCOMPARE(changes, 0);
}

void tst_SysfsPowerPoller::stoppedItReadsNoMore()
{
    const size_t timersBefore = m_platform.eventLoop.timerCount();
    int changes = 0;
    insideModalRun(m_platform, [&] {
        SysfsPowerPoller poller(m_platform.eventLoop, m_tree->root(), kIntervalMs, [&] { ++changes; });
        poller.start();
        poller.stop();
        QVERIFY(m_tree->set("AC", "online", "0"));
        m_platform.eventLoop.advance(3 * kIntervalMs);
    });

    QCOMPARE(changes, 0);
    // Counted after the poller is destroyed, so neither stop() nor the destructor may leave a
    // timer behind.
    QCOMPARE(m_platform.eventLoop.timerCount(), timersBefore);
}

QTEST_MAIN(tst_SysfsPowerPoller)
#include "tst_sysfspowerpoller.moc"
