/*
 * Runs real shell commands through BoundedLaunch::run and checks the outcome it reports. A table
 * pairs commands that end at once with their expected outcomes. Another test lets the child judge
 * its own environment, and the last holds a child on a named pipe past a short bound, then
 * releases it to show that it was still alive.
 */
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "platform/linux/shell/BoundedLaunch.h"

using platform::BoundedLaunch;
using namespace std::chrono_literals;

// Lets Outcome serve as a column type, which QFETCH looks up by its meta-type.
Q_DECLARE_METATYPE(BoundedLaunch::Outcome)

class tst_BoundedLaunch final : public QObject {
    Q_OBJECT

private slots:
    void endingWithinTheBound_data();
    void endingWithinTheBound();
    void outlivingTheBoundIsLeftToRun();
    void environmentEntriesReachTheProgram();
};

void tst_BoundedLaunch::endingWithinTheBound_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<BoundedLaunch::Outcome>("outcome");

    QTest::newRow("status 0") << "sh" << QStringList{"-c", "exit 0"} << BoundedLaunch::Outcome::kSucceeded;
    QTest::newRow("status 4") << "sh" << QStringList{"-c", "exit 4"} << BoundedLaunch::Outcome::kFailed;
    QTest::newRow("status 2") << "sh" << QStringList{"-c", "exit 2"} << BoundedLaunch::Outcome::kNotFound;
    // The shell sends itself SIGKILL, so it leaves no exit status of its own; such an end counts
    // as kFailed.
    QTest::newRow("killed") << "sh" << QStringList{"-c", "kill -9 $$"} << BoundedLaunch::Outcome::kFailed;
    QTest::newRow("no such program") << "torpora-no-such-program" << QStringList{}
                                     << BoundedLaunch::Outcome::kNotStarted;
}

void tst_BoundedLaunch::endingWithinTheBound()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(BoundedLaunch::Outcome, outcome);
    // The bound only keeps a broken run from hanging the test.
    QCOMPARE(BoundedLaunch::run(program, arguments, 60s), outcome);
}

void tst_BoundedLaunch::environmentEntriesReachTheProgram()
{
    // An entry replaces the variable of its name; the rest of the environment stays.
    qputenv("TORPORA_REPLACED", "old");
    qputenv("TORPORA_KEPT", "kept");
    // The shell ends with 0, and so gives kSucceeded, only if all four tests hold. The grep count
    // demands a single TORPORA_REPLACED line, which comparing the value alone would not show.
    const QString check =
        "[ \"$TORPORA_REPLACED\" = new ] && [ \"$TORPORA_ADDED\" = added ] && "
        "[ \"$TORPORA_KEPT\" = kept ] && [ $(env | grep -c '^TORPORA_REPLACED=') = 1 ]";
    QCOMPARE(BoundedLaunch::run("sh", {"-c", check}, 60s, {"TORPORA_REPLACED=new", "TORPORA_ADDED=added"}),
             BoundedLaunch::Outcome::kSucceeded);
    qunsetenv("TORPORA_REPLACED");
    qunsetenv("TORPORA_KEPT");
}

void tst_BoundedLaunch::outlivingTheBoundIsLeftToRun()
{
    // The program waits for a line on a pipe that the test writes only after the wait.
    QTemporaryDir scratch;
    const QString pipe = scratch.filePath("go");
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString done = scratch.filePath("done");
    // The second "sh" fills $0, which makes the pipe $1 and the done file $2.
    QCOMPARE(BoundedLaunch::run("sh", {"-c", "read line < \"$1\"; touch \"$2\"", "sh", pipe, done}, 50ms),
             BoundedLaunch::Outcome::kStillRunning);

    // Watching starts before the line is written, so the creation of the done file falls within
    // the watch.
    QFileSystemWatcher watcher({scratch.path()});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    QFile go(pipe);
    QVERIFY(go.open(QIODevice::WriteOnly));
    go.write("go\n");
    go.close();
    for (int attempt = 0; attempt < 10 && !QFile::exists(done); ++attempt)
        changed.wait(10000);
    QVERIFY2(QFile::exists(done), "the program was stopped");
}

QTEST_MAIN(tst_BoundedLaunch)
#include "tst_boundedlaunch.moc"
