#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/SettingsProfileStore.h"
#include "tests/reliability/SettingsValueSets.h"

using platform::SettingsProfileStore;
using namespace settings_value_sets;

namespace {

constexpr int kRounds = 40;
constexpr int kWriters = 2;
// Only a hung writer takes this long: well beyond what the saves take even
// when the disk is so busy that some of them wait out the lock's bound.
constexpr int kWriterTimeoutMs = 300000;

}  // namespace

class tst_ConcurrentSave final : public QObject {
    Q_OBJECT

private slots:
    void savesAtOnceLoseNothing();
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

    SettingsProfileStore store(home.path());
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

QTEST_GUILESS_MAIN(tst_ConcurrentSave)
#include "tst_concurrentsave.moc"
