#include <QFile>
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
// Only a hung writer takes this long.
constexpr int kWriterTimeoutMs = 60000;

}  // namespace

class tst_ConcurrentSave final : public QObject {
    Q_OBJECT

private slots:
    void savesAtOnceLoseNothing();
};

// Programs that save the same file at the same time take turns: each save reads
// the file as the one before left it, so no value another wrote is lost.
void tst_ConcurrentSave::savesAtOnceLoseNothing()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess writers[kWriters];
    for (int w = 0; w < kWriters; ++w)
        writers[w].start(QStringLiteral(SETTINGS_ROUND_WRITER),
                         {home.path(), QString(QChar('A' + w)), QString::number(kRounds)});
    for (QProcess& writer : writers) {
        QVERIFY(writer.waitForFinished(kWriterTimeoutMs));
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0, writer.readAllStandardError());
    }

    SettingsProfileStore store(QFile::encodeName(home.path()).toStdString());
    store.open(kCompany, kApplication);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 1; i <= 9; ++i) {
            const std::string name = std::string(1, static_cast<char>('A' + w)) + ' ' + std::to_string(i);
            QCOMPARE(store.read(kSection, name), std::optional<std::string>(std::to_string(kRounds)));
        }
    }
}

QTEST_GUILESS_MAIN(tst_ConcurrentSave)
#include "tst_concurrentsave.moc"
