/*
 * Kills a program that keeps saving the nine settings, again and again at points drawn from a
 * seeded generator, and checks that each value left behind belongs to one of the two known sets.
 * Each pass starts the child, counts the lines it prints, kills it, reads the file through a fresh
 * store and then saves a whole set through the test's own store. A last part ages what is left in
 * the folder and expects one more save to tidy it.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/settings/SettingsProfileStore.h"
#include "tests/reliability/SettingsValueSets.h"

using platform::SettingsProfileStore;
using namespace settings_value_sets;

namespace {

constexpr int kKills = 200;
// Kills land anywhere in the first three rounds of nine saves.
constexpr int kMostLinesBeforeKill = 3 * static_cast<int>(kNames.size());
// Fixed, so each run draws the same line counts; where inside a save the kill lands still depends
// on timing.
constexpr quint32 kSeed = 20240611;
// Only a hung child takes this long.
constexpr int kChildTimeoutMs = 10000;

bool saveAll(SettingsProfileStore& store, const std::array<std::string, 9>& values)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (!store.write(kSection, kNames[i], values[i]))
            return false;
    }
    return true;
}

}  // namespace

class tst_InterruptedSave final : public QObject {
    Q_OBJECT

private slots:
    void killedSaveLeavesEachValueOldOrNew();

private:
    // Reads up to `lines` lines of the child's output; false when it stopped printing.
    static bool awaitLines(QProcess& child, int lines);
    // Reads the file afresh, as the next run would.
    static void verifyEachValueOldOrNew(const std::string& configHome, const QString& path);
};

void tst_InterruptedSave::killedSaveLeavesEachValueOldOrNew()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const std::string configHome = QFile::encodeName(home.path()).toStdString();
    SettingsProfileStore store(configHome);
    store.open(kCompany, kApplication);
    // Gives each setting a known value first. Without it, a child killed early would leave
    // settings unset, and an absent value matches neither set.
    QVERIFY(saveAll(store, kValues[0]));

    QRandomGenerator random(kSeed);
    for (int kill = 1; kill <= kKills; ++kill) {
        // The upper end of bounded() is exclusive, so the + 1 makes 27 lines possible: 1 to 3 * 9.
        const int linesBeforeKill = static_cast<int>(random.bounded(1, kMostLinesBeforeKill + 1));
        const QByteArray where = QByteArray("kill ") + QByteArray::number(kill) + " after "
            + QByteArray::number(linesBeforeKill) + " saves, seed " + QByteArray::number(kSeed);

        QProcess child;
        child.start(QStringLiteral(SETTINGS_SAVE_LOOP), {home.path()});
        QVERIFY2(child.waitForStarted(kChildTimeoutMs), where);
        // Checked only after the kill, so the child has ended and its error output can go into the
        // message.
        const bool printed = awaitLines(child, linesBeforeKill);
        child.kill();
        QVERIFY2(child.waitForFinished(kChildTimeoutMs), where);
        QVERIFY2(printed, where + ": the child stopped saving: " + child.readAllStandardError());

        verifyEachValueOldOrNew(configHome, QFile::decodeName(store.filePath().c_str()));
        // A failed check in the helper returns from the helper alone, so the loop has to ask.
        if (QTest::currentTestFailed())
            QFAIL(where.constData());
        // Leaves set 1 after kill 1 and set 0 after kill 2. The child starts with set 1 each time,
        // so it meets the other set and the same one in turn.
        QVERIFY2(saveAll(store, kValues[kill % 2]), where + ": the next save failed");
    }

    // What the killed saves left beside the file goes once it is old enough to be abandoned.
    const QDir folder = QFileInfo(QFile::decodeName(store.filePath().c_str())).dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QVERIFY(saveAll(store, kValues[0]));
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(QFile::decodeName(store.filePath().c_str())).fileName()});
}

bool tst_InterruptedSave::awaitLines(QProcess& child, int lines)
{
    while (lines > 0) {
        // Lines may already be buffered, and then no new data need arrive, so the buffer is asked
        // before waiting.
        if (!child.canReadLine() && !child.waitForReadyRead(kChildTimeoutMs))
            return false;
        while (lines > 0 && child.canReadLine()) {
            child.readLine();
            --lines;
        }
    }
    return true;
}

void tst_InterruptedSave::verifyEachValueOldOrNew(const std::string& configHome, const QString& path)
{
    SettingsProfileStore store(configHome);
    store.open(kCompany, kApplication);
    QCOMPARE(QSettings(path, QSettings::IniFormat).status(), QSettings::NoError);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const std::optional<std::string> value = store.read(kSection, kNames[i]);
        // Settings are judged one by one: a kill between two saves rightly leaves a mix of both
        // sets.
        QVERIFY2(value == kValues[0][i] || value == kValues[1][i],
                 qPrintable(
                     QStringLiteral("%1 reads %2").arg(kNames[i], QString::fromStdString(value.value_or("nothing")))));
    }
}

QTEST_GUILESS_MAIN(tst_InterruptedSave)
#include "tst_interruptedsave.moc"
