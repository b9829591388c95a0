/*
 * Checks how a census counts the emulators and virtual machines among the processes listed under a
 * root directory. The cases build a root of their own with ProcFixture, open a ProcessCensus on it
 * and compare the count with the expected one. Slots ending in _data supply the rows for the slot
 * of the same name, which Qt Test runs once per row. One case keeps a single census open while
 * processes come and go, and the last uses the real /proc and changes this program's own name.
 */
#include <sys/prctl.h>
#include <unistd.h>

#include <QtTest>

#include "ProcFixture.h"
#include "platform/linux/perfstats/ProcessCensus.h"

using platform::ProcessCensus;

class TestProcessCensus : public QObject {
    Q_OBJECT

private slots:
    void countsEmulatorsAndVirtualMachines_data();
    void countsEmulatorsAndVirtualMachines();
    void skipsEntriesThatAreNotLiveProcesses();
    void seesProcessesComeAndGo();
    void openFailsWithoutAReadableRoot_data();
    void openFailsWithoutAReadableRoot();
    void countsThisProcessUnderTheRealProcRoot();
};

void TestProcessCensus::countsEmulatorsAndVirtualMachines_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<uint>("expected");

    QTest::newRow("ordinary processes") << QByteArrayList{"bash\n", "systemd\n", "kworker/0:1\n"} << 0u;
    // The kernel keeps 15 characters of "qemu-system-x86_64".
    QTest::newRow("truncated qemu") << QByteArrayList{"bash\n", "qemu-system-x86\n"} << 1u;
    QTest::newRow("dosbox-x") << QByteArrayList{"dosbox-x\n", "bash\n"} << 1u;
    // Nine names, each of them counted, so a name dropped from the recognised set lowers the
    // result below 9.
    QTest::newRow("every kind") << QByteArrayList{"dosbox\n",       "dosbox-staging\n", "dosemu.bin\n",
                                                  "qemu-system-aar\n", "qemu-kvm\n",     "VirtualBoxVM\n",
                                                  "VBoxHeadless\n", "VBoxSDL\n",        "vmware-vmx\n"}
                                << 9u;
    // Names are compared in full and by case. "qemu-system" with nothing after it does not count,
    // although "qemu-system-x86" does.
    QTest::newRow("look-alikes") << QByteArrayList{"qemu-img\n",     "qemu-kvm-helper\n", "qemu-system\n",
                                                   "VBoxSVC\n",      "VirtualBox\n",      "vmware-tray\n",
                                                   "xdosbox\n",      "QEMU-SYSTEM-X86\n", "DOSBox\n"}
                                 << 0u;
    QTest::newRow("no newline") << QByteArrayList{"dosbox", "qemu-kvm"} << 2u;
    // The length 3 is given because the bytes start with a NUL; without it QByteArray would stop
    // there and hold nothing. The 5000 bytes are far longer than a 15-character name.
    QTest::newRow("garbage") << QByteArrayList{"", "\n", QByteArray("\0\xff\n", 3), QByteArray(5000, 'q')} << 0u;
    // What follows the first newline is not taken for a name.
    QTest::newRow("name after a newline") << QByteArrayList{"bash\nqemu-kvm\n"} << 0u;
}

void TestProcessCensus::countsEmulatorsAndVirtualMachines()
{
    QFETCH(QByteArrayList, names);
    QFETCH(uint, expected);

    ProcFixture proc;
    QVERIFY(proc.isValid());
    int pid = 1;
    for (const QByteArray& name : names)
        QVERIFY(proc.addProcess(pid++, name));

    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), expected);
}

void TestProcessCensus::skipsEntriesThatAreNotLiveProcesses()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(100, "qemu-kvm\n"));
    // Listed, but gone before its name could be read.
    QVERIFY(proc.makeDirectory("200"));
    // Here comm is a directory, so it exists but yields no bytes when read.
    QVERIFY(proc.makeDirectory("300/comm"));
    // The entry has a numeric name but is a plain file, with no comm beneath it.
    QVERIFY(proc.writeFile("400", "qemu-kvm\n"));
    // This entry and the next two hold a name that would count, but their own names are not made
    // of digits alone. Counting one of them would raise the result above 1.
    QVERIFY(proc.writeFile("self/comm", "qemu-kvm\n"));
    QVERIFY(proc.writeFile("12a/comm", "qemu-kvm\n"));
    QVERIFY(proc.writeFile("-5/comm", "qemu-kvm\n"));

    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 1u);
}

void TestProcessCensus::seesProcessesComeAndGo()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(1, "init\n"));
    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 0u);

    QVERIFY(proc.addProcess(4242, "VBoxHeadless\n"));
    QVERIFY(proc.addProcess(4243, "dosbox\n"));
    // The same census object must list the root again at each call; a listing kept from open would
    // still give 0 here.
    QCOMPARE(census->countVirtualMachines(), 2u);

    QVERIFY(proc.removeProcess(4242));
    QCOMPARE(census->countVirtualMachines(), 1u);
}

void TestProcessCensus::openFailsWithoutAReadableRoot_data()
{
    QTest::addColumn<QString>("relativeRoot");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a file") << "file";
}

void TestProcessCensus::openFailsWithoutAReadableRoot()
{
    QFETCH(QString, relativeRoot);
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeFile("file", "1\n"));
    QVERIFY(!ProcessCensus::open(proc.root() / relativeRoot.toStdString()));
}

void TestProcessCensus::countsThisProcessUnderTheRealProcRoot()
{
    const auto census = ProcessCensus::open("/proc");
    QVERIFY(census);
    // PR_GET_NAME writes up to 16 bytes, the terminating NUL included.
    char ownName[16] = {};
    QCOMPARE(::prctl(PR_GET_NAME, ownName), 0);

    // The machine may be running emulators of its own, so only the difference between two counts
    // is checked.
    const std::uint32_t before = census->countVirtualMachines();
    // The kernel cuts the name at 15 characters, as it does for a real emulator.
    QCOMPARE(::prctl(PR_SET_NAME, "qemu-system-x86_64"), 0);
    const std::uint32_t during = census->countVirtualMachines();
    // The name is put back before the counts are compared, because a failing QCOMPARE leaves the
    // function at once.
    QCOMPARE(::prctl(PR_SET_NAME, ownName), 0);

    QCOMPARE(during, before + 1);
}

QTEST_GUILESS_MAIN(TestProcessCensus)
#include "tst_ProcessCensus.moc"
