#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "platform/linux/settings/SettingsFileLock.h"
#include "platform/linux/settings/SettingsProfileStore.h"
#include "tests/reliability/SettingsValueSets.h"

using platform::SettingsProfileStore;
using namespace settings_value_sets;

namespace {

constexpr int kRounds = 40;
constexpr int kWriters = 2;
// Only a hung writer takes this long: well beyond what the saves take even
// when the disk is so busy that some of them wait out the lock's bound.
constexpr int kWriterTimeoutMs = 300000;
// Longer than a save takes on an idle disk, as long as one can take on a busy one.
constexpr std::chrono::milliseconds kHeldUp{2000};

}  // namespace

class tst_ConcurrentSave final : public QObject {
    Q_OBJECT

private slots:
    void savesAtOnceLoseNothing();
    void saveWaitsForOneHeldUp();
};

// Programs that save the same file at the same time take turns: each save reads
// the file as the one before left it, so no value another wrote is lost. A save
// may fail after waiting out the lock's bound, when the disk keeps the other's
// save from finishing; then it changes nothing, and the round before stays.
void tst_ConcurrentSave::savesAtOnceLoseNothing()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess writers[kWriters];
    for (int w = 0; w < kWriters; ++w)
        writers[w].start(QStringLiteral(SETTINGS_ROUND_WRITER),
                         {home.path(), QString(QChar('A' + w)), QString::number(kRounds)});
    QMap<QByteArray, QByteArray> lastSaved;
    for (QProcess& writer : writers) {
        QVERIFY(writer.waitForFinished(kWriterTimeoutMs));
        const QByteArray said = writer.readAllStandardError();
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0, said.constData());
        qInfo("%s", said.trimmed().constData());
        for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
            const qsizetype round = line.lastIndexOf(' ');
            if (round > 0)
                lastSaved[line.left(round)] = line.mid(round + 1);
        }
    }

    SettingsProfileStore store(QFile::encodeName(home.path()).toStdString());
    store.open(kCompany, kApplication);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 1; i <= 9; ++i) {
            const std::string name = std::string(1, static_cast<char>('A' + w)) + ' ' + std::to_string(i);
            const QByteArray round = lastSaved.value(QByteArray::fromStdString(name));
            QVERIFY2(!round.isEmpty(), name.c_str());
            QCOMPARE(store.read(kSection, name),
                     round == "0" ? std::nullopt : std::optional<std::string>(round.toStdString()));
        }
    }
}

// Another program's save held up for seconds, in its syncs on a busy disk, is
// waited for: the lock's bound is well beyond that.
void tst_ConcurrentSave::saveWaitsForOneHeldUp()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    SettingsProfileStore store(QFile::encodeName(home.path()).toStdString());
    store.open(kCompany, kApplication);
    QVERIFY(store.write(kSection, "Grace Period", "1"));
    const std::string settings = QFile::encodeName(home.filePath("Ostrelle/Torpora.ini")).toStdString();

    int held[2];
    QVERIFY(::pipe(held) == 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(held[0]);
        platform::SettingsFileLock lock(settings);
        const char taken = lock.acquire(std::chrono::milliseconds(0)) ? 'y' : 'n';
        if (::write(held[1], &taken, 1) == 1)
            std::this_thread::sleep_for(kHeldUp);
        lock.release();
        ::_exit(0);
    }
    ::close(held[1]);
    char taken = 0;
    const bool told = ::read(held[0], &taken, 1) == 1;
    ::close(held[0]);

    QElapsedTimer waited;
    waited.start();
    const bool saved = told && taken == 'y' && store.write(kSection, "Grace Period", "2");
    const qint64 waitedMs = waited.elapsed();
    ::waitpid(holder, nullptr, 0);

    QVERIFY2(told && taken == 'y', "the other program did not get the lock");
    QVERIFY2(saved, qPrintable(QStringLiteral("the save gave up after %1 ms").arg(waitedMs)));
    QCOMPARE(store.read(kSection, "Grace Period"), std::optional<std::string>("2"));
}

QTEST_GUILESS_MAIN(tst_ConcurrentSave)
#include "tst_concurrentsave.moc"
