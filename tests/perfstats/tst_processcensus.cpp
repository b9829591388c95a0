#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include <QtTest>

#include "ProcFixture.h"
#include "platform/linux/perfstats/BootTicks.h"
#include "platform/linux/perfstats/ProcessCensus.h"

using platform::ProcessCensus;

Q_DECLARE_METATYPE(FixtureProcess)

class tst_ProcessCensus final : public QObject {
    Q_OBJECT

private slots:
    void countsEmulatorsAndVirtualMachines_data();
    void countsEmulatorsAndVirtualMachines();
    void skipsEntriesThatAreNotLiveProcesses();
    void seesProcessesComeAndGo();
    void seesAReusedPid();
    void seesAYoungProcessExecIntoAnEmulator();
    void seesASettledProcessExecIntoAnEmulatorInTurn();
    void dropsAnEmulatorThatBecameAZombie();
    void followsThePidsHandedOut_data();
    void followsThePidsHandedOut();
    void listsOnceMoreAfterANewPid();
    void openFailsWithoutAReadableRoot_data();
    void openFailsWithoutAReadableRoot();
    void countsThisProcessUnderTheRealProcRoot();
    void followsNewProcessesUnderTheRealProcRoot();
};

namespace {

FixtureProcess process(const QByteArray& name, const QByteArray& exe = {}, char state = 'S')
{
    return FixtureProcess{name, state, 0, exe};
}

}  // namespace

void tst_ProcessCensus::countsEmulatorsAndVirtualMachines_data()
{
    // clang-format off
    QTest::addColumn<FixtureProcess>("candidate");
    QTest::addColumn<bool>("counted");

    for (const char* name : {"dosbox", "dosbox-x", "dosbox-staging", "dosemu", "dosemu.bin", "pcem", "86Box", "bochs",
                             "qemu-kvm", "VirtualBoxVM", "VBoxHeadless", "VBoxSDL", "vmware-vmx"}) {
        QTest::addRow("name %s", name) << process(name) << true;
        QTest::addRow("executable %s", name) << process("launcher", QByteArray("/opt/emu/") + name) << true;
    }
    // The kernel keeps 15 characters of "qemu-system-x86_64"; the executable has them all.
    QTest::newRow("cut qemu name") << process("qemu-system-x86") << true;
    QTest::newRow("qemu renamed by -name process=") << process("guest-vm", "/usr/bin/qemu-system-aarch64") << true;
    QTest::newRow("started through a link") << process("dos", "/home/u/dosbox/dosbox") << true;
    QTest::newRow("started as an AppImage") << process("AppRun", "/tmp/.mount_DOSBoxRQd1/usr/bin/dosbox-x") << true;
    QTest::newRow("executable replaced") << process("dos", "/usr/bin/dosbox (deleted)") << true;
    QTest::newRow("stopped") << process("dosbox", "/usr/bin/dosbox", 'T') << true;

    QTest::newRow("ordinary") << process("bash", "/usr/bin/bash") << false;
    QTest::newRow("kernel thread") << process("kworker/0:1-events") << false;
    // exec -a sets argv[0] only, which the census does not read.
    QTest::newRow("sleep started as dosbox") << process("sleep", "/usr/bin/sleep") << false;
    QTest::newRow("zombie qemu") << process("qemu-system-x86", {}, 'Z') << false;
    QTest::newRow("zombie with a link") << process("dosbox", "/usr/bin/dosbox", 'Z') << false;
    QTest::newRow("dead") << process("dosbox", "/usr/bin/dosbox", 'X') << false;
    QTest::newRow("emulator's directory") << process("run", "/opt/dosbox/run") << false;
    QTest::newRow("name with a suffix") << process("dosboxer", "/usr/local/bin/dosboxer") << false;
    QTest::newRow("executable with a suffix") << process("dos", "/usr/bin/dosboxer (deleted)") << false;
    for (const char* name : {"xdosbox", "DOSBox", "dosbox ", "qemu-img", "qemu-kvm-helper", "qemu-system", "qemu-system-",
                             "QEMU-SYSTEM-X86", "VBoxSVC", "VirtualBox", "vmware-tray", "bochs-dlx", "86box"}) {
        QTest::addRow("look-alike %s", name) << process(name) << false;
    }
    QTest::newRow("empty") << process("") << false;
    QTest::newRow("name after a newline") << process("bash\nqemu-kvm") << false;
    QTest::newRow("longer than a read") << process(QByteArray(5000, 'q')) << false;
    // clang-format on
}

void tst_ProcessCensus::countsEmulatorsAndVirtualMachines()
{
    QFETCH(FixtureProcess, candidate);
    QFETCH(bool, counted);

    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(1, process("systemd", "/usr/lib/systemd/systemd")));
    QVERIFY(proc.addProcess(2, candidate));

    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), counted ? 1u : 0u);
    // Looking again finds the same.
    QCOMPARE(census->countVirtualMachines(), counted ? 1u : 0u);
}

void tst_ProcessCensus::skipsEntriesThatAreNotLiveProcesses()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(100, "qemu-kvm\n"));
    // Listed, but gone before its files could be read.
    QVERIFY(proc.makeDirectory("200"));
    QVERIFY(proc.makeDirectory("300/stat"));
    QVERIFY(proc.writeFile("400", "400 (qemu-kvm) S\n"));
    QVERIFY(proc.writeFile("500/stat", "500 (qemu-kvm) S 1 1 1\n"));
    QVERIFY(proc.writeFile("600/stat", "qemu-kvm\n"));
    QVERIFY(proc.writeFile("self/stat", "1 (qemu-kvm) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 7\n"));
    QVERIFY(proc.writeFile("12a/stat", "1 (qemu-kvm) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 7\n"));
    QVERIFY(proc.writeFile("-5/stat", "1 (qemu-kvm) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 7\n"));
    QVERIFY(proc.writeFile("99999999999999999999/stat", "1 (qemu-kvm) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 7\n"));

    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 1u);
}

void tst_ProcessCensus::seesProcessesComeAndGo()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(1, "init\n"));
    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 0u);

    QVERIFY(proc.addProcess(4242, "VBoxHeadless\n"));
    QVERIFY(proc.addProcess(4243, "dosbox\n"));
    QCOMPARE(census->countVirtualMachines(), 2u);

    QVERIFY(proc.removeProcess(4242));
    QCOMPARE(census->countVirtualMachines(), 1u);
    QVERIFY(proc.removeProcess(4243));
    QCOMPARE(census->countVirtualMachines(), 0u);
}

void tst_ProcessCensus::seesAReusedPid()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(700, process("bash", "/usr/bin/bash")));
    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 0u);

    // Between two censuses the process ended and its pid went to an emulator, both long ago.
    QVERIFY(proc.replaceProcess(700, process("dosbox", "/usr/bin/dosbox")));
    QCOMPARE(census->countVirtualMachines(), 1u);
    QVERIFY(proc.replaceProcess(700, process("bash", "/usr/bin/bash")));
    QCOMPARE(census->countVirtualMachines(), 0u);
}

void tst_ProcessCensus::seesAYoungProcessExecIntoAnEmulator()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    // Settled processes at lower pids take the turn, so only its start time has
    // the young one looked at again.
    for (int pid = 1; pid <= 10; ++pid)
        QVERIFY(proc.addProcess(pid, process("bash", "/usr/bin/bash")));
    // A shell that has just forked and not yet run what it starts; its start is
    // put a minute ahead, so that it is still young however slowly the test runs.
    const auto aMinute = static_cast<std::uint64_t>(60 * ::sysconf(_SC_CLK_TCK));
    FixtureProcess child{"bash", 'S', platform::ticksSinceBoot() + aMinute, "/usr/bin/bash"};
    QVERIFY(proc.addProcess(800, child));
    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 0u);

    // exec keeps the pid, the start time and the directory.
    QVERIFY(proc.changeProcess(800, FixtureProcess{"dos", 'S', child.startTime, "/usr/bin/dosbox"}));
    QCOMPARE(census->countVirtualMachines(), 1u);
}

void tst_ProcessCensus::seesASettledProcessExecIntoAnEmulatorInTurn()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    constexpr int kProcesses = 100;
    for (int pid = 1; pid <= kProcesses; ++pid)
        QVERIFY(proc.addProcess(pid, process("bash", "/usr/bin/bash")));
    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 0u);

    // A launcher that waited at its menu for minutes before it ran exec.
    QVERIFY(proc.changeProcess(77, process("dos", "/usr/bin/dosbox")));
    int censuses = 1;
    while (census->countVirtualMachines() == 0u && censuses < kProcesses)
        ++censuses;
    // Every process has its turn within a round of the table, whatever the turn's size.
    QVERIFY2(censuses < kProcesses, "the exec was never seen");
}

void tst_ProcessCensus::dropsAnEmulatorThatBecameAZombie()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.addProcess(900, process("qemu-system-x86", "/usr/bin/qemu-system-x86_64")));
    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 1u);

    // It exited; its parent has not reaped it yet.
    QVERIFY(proc.changeProcess(900, process("qemu-system-x86", {}, 'Z')));
    QCOMPARE(census->countVirtualMachines(), 0u);
}

void tst_ProcessCensus::followsThePidsHandedOut_data()
{
    QTest::addColumn<QByteArray>("loadAverage");
    QTest::addColumn<bool>("handsOutPids");
    QTest::newRow("last pid") << QByteArray("0.52 0.58 0.59 2/286 100\n") << true;
    // Without a last pid to go by, every census lists.
    QTest::newRow("no last pid") << QByteArray("0.52 0.58 0.59 2/286\n") << false;
    QTest::newRow("garbage") << QByteArray("\xff 12a\n") << false;
}

void tst_ProcessCensus::followsThePidsHandedOut()
{
    QFETCH(QByteArray, loadAverage);
    QFETCH(bool, handsOutPids);
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeFile("loadavg", loadAverage));
    QVERIFY(proc.addProcess(100, process("bash", "/usr/bin/bash")));
    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 0u);

    QVERIFY(proc.addProcess(101, process("qemu-system-x86", "/usr/bin/qemu-system-x86_64")));
    if (handsOutPids)
        QVERIFY(proc.writeLastPid(101));
    QCOMPARE(census->countVirtualMachines(), 1u);
    // It ends, and no pid is handed out after it.
    QVERIFY(proc.removeProcess(101));
    QCOMPARE(census->countVirtualMachines(), 0u);
    QVERIFY(proc.removeProcess(100));
    QVERIFY(proc.addProcess(102, process("dos", "/usr/bin/dosbox")));
    if (handsOutPids)
        QVERIFY(proc.writeLastPid(102));
    QCOMPARE(census->countVirtualMachines(), 1u);
}

void tst_ProcessCensus::listsOnceMoreAfterANewPid()
{
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeLastPid(100));
    QVERIFY(proc.addProcess(100, process("bash", "/usr/bin/bash")));
    const auto census = ProcessCensus::open(proc.root());
    QVERIFY(census);
    QCOMPARE(census->countVirtualMachines(), 0u);

    // The kernel hands out the pid a moment before the process shows in the listing.
    QVERIFY(proc.writeLastPid(101));
    QCOMPARE(census->countVirtualMachines(), 0u);
    QVERIFY(proc.addProcess(101, process("dosbox", "/usr/bin/dosbox")));
    QCOMPARE(census->countVirtualMachines(), 1u);
}

void tst_ProcessCensus::openFailsWithoutAReadableRoot_data()
{
    QTest::addColumn<QString>("relativeRoot");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a file") << "file";
}

void tst_ProcessCensus::openFailsWithoutAReadableRoot()
{
    QFETCH(QString, relativeRoot);
    ProcFixture proc;
    QVERIFY(proc.isValid());
    QVERIFY(proc.writeFile("file", "1\n"));
    QVERIFY(!ProcessCensus::open(proc.root() / relativeRoot.toStdString()));
}

void tst_ProcessCensus::countsThisProcessUnderTheRealProcRoot()
{
    char ownName[16] = {};
    QCOMPARE(::prctl(PR_GET_NAME, ownName), 0);
    const std::uint32_t before = ProcessCensus::open("/proc")->countVirtualMachines();
    // The kernel cuts the name at 15 characters, as it does for a real emulator.
    QCOMPARE(::prctl(PR_SET_NAME, "qemu-system-x86_64"), 0);
    const std::uint32_t during = ProcessCensus::open("/proc")->countVirtualMachines();
    QCOMPARE(::prctl(PR_SET_NAME, ownName), 0);

    QCOMPARE(during, before + 1);
}

namespace {

// A child process that renames itself and waits until it is destroyed.
class NamedChild {
public:
    explicit NamedChild(const char* name)
    {
        int started[2];
        if (::pipe(started) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_NAME, name);
            char byte = 1;
            if (::write(started[1], &byte, 1) == 1)
                for (;;)
                    ::pause();
            ::_exit(0);
        }
        ::close(started[1]);
        char byte;
        m_running = m_pid > 0 && ::read(started[0], &byte, 1) == 1;
        ::close(started[0]);
    }
    ~NamedChild()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    bool isRunning() const { return m_running; }

private:
    pid_t m_pid = -1;
    bool m_running = false;
};

}  // namespace

void tst_ProcessCensus::followsNewProcessesUnderTheRealProcRoot()
{
    // Here the census lists only the pids allocated since it last listed; it must
    // count as a census that lists them all. Other programs on the machine start and
    // end emulators too, between the two counts of a pair: a pair is taken again a
    // few times, while a process the census missed stays missed in every pair.
    const auto census = ProcessCensus::open("/proc");
    QVERIFY(census);
    const auto countsAsAFullListing = [&] {
        for (int pair = 0; pair < 20; ++pair) {
            const std::uint32_t counted = census->countVirtualMachines();
            if (counted == ProcessCensus::open("/proc")->countVirtualMachines())
                return true;
        }
        return false;
    };
    QVERIFY(countsAsAFullListing());
    {
        const NamedChild emulator("dosbox");
        QVERIFY(emulator.isRunning());
        QVERIFY(countsAsAFullListing());
        // A thread takes a pid as well, but is no process of its own.
        std::thread([] {
            ::pthread_setname_np(::pthread_self(), "dosbox");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }).join();
        QVERIFY(countsAsAFullListing());
        const NamedChild machine("qemu-kvm");
        QVERIFY(machine.isRunning());
        QVERIFY(countsAsAFullListing());
    }
    QVERIFY(countsAsAFullListing());
    const NamedChild later("86Box");
    QVERIFY(later.isRunning());
    QVERIFY(countsAsAFullListing());
}

QTEST_GUILESS_MAIN(tst_ProcessCensus)
#include "tst_processcensus.moc"
