/*
 * Checks how LayeredProfileStore combines a user's settings file with those of two system
 * directories: which value wins, what a lock does, what a save touches and what is said when a
 * file cannot be read. A Scene holds the files in a temporary folder and opens a fresh store on
 * them, and seen turns an entry's value and lock into one text that the tables can spell out. The
 * check of unreadable files runs its store in a bounded child process, since it may block or need
 * another user.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "platform/linux/settings/LayeredProfileStore.h"
#include "platform/linux/settings/SettingsProfileStore.h"
#include "tests/settings/BoundedChild.h"

using platform::LayeredProfileStore;
using platform::SettingsProfileStore;

namespace {

// Marks a file that does not exist, both in the tables and in what readFile returns, so a row's
// content can be compared directly with what is on the disk afterwards.
const QByteArray kAbsent = "(absent)";
// Values of the table: a value, or "-" for none, with " locked" when it is.
const QString kNone = "-";

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : kAbsent;
}

// A user's configuration home and two system directories, the first the more important.
struct Scene {
    QTemporaryDir root;
    QString user() const { return root.filePath("home/Ostrelle/Torpora.ini"); }
    QString system(int index) const { return root.filePath(QString("xdg%1/Ostrelle/Torpora.ini").arg(index)); }

    // Each call opens a new store on the same files, so a second call plays the part of the
    // program's next run.
    std::unique_ptr<LayeredProfileStore> store() const
    {
        auto store = std::make_unique<LayeredProfileStore>(
            std::make_unique<SettingsProfileStore>(root.filePath("home").toStdString()),
            std::vector<std::string>{root.filePath("xdg1").toStdString(), root.filePath("xdg2").toStdString()});
        store->open("Ostrelle", "Torpora");
        return store;
    }
};

// Value 30 under a lock gives "30 locked", a locked entry without a value "- locked", and an entry
// with neither "-".
QString seen(LayeredProfileStore& store, const std::string& entry)
{
    const std::optional<std::string> value = store.read("Settings", entry);
    return (value ? QString::fromStdString(*value) : kNone) + (store.isLocked("Settings", entry) ? " locked" : "");
}

}  // namespace

class tst_LayeredProfileStore final : public QObject {
    Q_OBJECT

private slots:
    void valuesReadAndSaved_data();
    void valuesReadAndSaved();
    void unreadableSystemFile_data();
    void unreadableSystemFile();
    void systemDirectories_data();
    void systemDirectories();
    void failedSaveSaysWhy();
};

void tst_LayeredProfileStore::valuesReadAndSaved_data()
{
    // The first three columns are the contents of the files, kAbsent for one that is not made; the
    // last two are what seen gives for "Grace Period" and "Mains Enable" before saving.
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("gracePeriod");
    QTest::addColumn<QString>("mainsEnable");

    const QByteArray none = kAbsent;
    // The user's file spells the space as %20 while most system files below have it plain; both
    // spellings must name the same entry.
    const QByteArray user = "[Settings]\nGrace%20Period=25\nMains%20Enable=1\n";
    QTest::newRow("user's file alone") << user << none << none << "25"
                                       << "1";
    QTest::newRow("nothing anywhere") << none << none << none << kNone << kNone;
    QTest::newRow("user's value over the system's")
        << user << QByteArray("[Settings]\nGrace Period=5\nMains Enable=0\n") << none << "25"
        << "1";
    // The user's 25 stays, and only the entry missing from the user's file, "Mains Enable", comes
    // from the system's.
    QTest::newRow("system default where the user set none")
        << QByteArray("[Settings]\nGrace%20Period=25\n") << QByteArray("[Settings]\nMains Enable=0\n") << none << "25"
        << "0";
    QTest::newRow("earlier directory first") << none << QByteArray("[Settings]\nGrace Period=5\n")
                                             << QByteArray("[Settings]\nGrace Period=6\n") << "5" << kNone;
    // The search goes on entry by entry, not file by file: "Mains Enable" comes from the first
    // directory and "Grace Period" from the second.
    QTest::newRow("later directory fills a gap")
        << none << QByteArray("[Settings]\nMains Enable=0\n") << QByteArray("[Settings]\nGrace Period=6\n") << "6"
        << "0";
    QTest::newRow("locked entry over the user's")
        << user << QByteArray("[Settings]\nGrace Period[$i]=30\n") << none << "30 locked"
        << "1";
    QTest::newRow("locked entry, percent-encoded name")
        << user << QByteArray("[Settings]\nGrace%20Period[$i]=30\n") << none << "30 locked"
        << "1";
    // A locked group locks every entry, also one it does not set: that one takes its default.
    QTest::newRow("locked group") << user << none << QByteArray("[Settings][$i]\nMains Enable=0\n") << "- locked"
                                  << "0 locked";
    // The group lock in the first directory shuts out the user's 25 and 1 but not the directory
    // after it, which gives 6. Neither system file sets "Mains Enable", so it reads as none
    // although the user has it.
    QTest::newRow("locked group takes a less important file's value")
        << user << QByteArray("[Settings][$i]\n") << QByteArray("[Settings]\nGrace Period=6\n") << "6 locked"
        << "- locked";
    // As in KDE: once a file locks a value, the more important ones cannot change it.
    QTest::newRow("lock holds against a more important file")
        << user << QByteArray("[Settings]\nGrace Period=5\n") << QByteArray("[Settings]\nGrace Period[$i]=30\n")
        << "30 locked"
        << "1";
    QTest::newRow("more important lock over a less important value")
        << user << QByteArray("[Settings]\nGrace Period[$i]=30\n") << QByteArray("[Settings]\nGrace Period=6\n")
        << "30 locked"
        << "1";
    // The entry has the same name but stands in another section, so neither its value nor the lock
    // reaches [Settings].
    QTest::newRow("another section's lock") << user << QByteArray("[Other][$i]\nGrace Period=1\n") << none << "25"
                                            << "1";
    // In the user's file the marker gives neither a lock nor a value: both entries read as none,
    // not as 3 and 0, and can still be saved.
    QTest::newRow("the user's file locks nothing")
        << QByteArray("[Settings]\nGrace Period[$i]=3\n[Settings][$i]\nMains Enable=0\n") << none << none << kNone
        << kNone;
}

// Saving writes the values that are not locked to the user's file alone; the
// locked ones read as the system sets them before and after.
void tst_LayeredProfileStore::valuesReadAndSaved()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, gracePeriod);
    QFETCH(QString, mainsEnable);

    Scene scene;
    const std::vector<std::pair<QString, QByteArray>> files{
        {scene.user(), user}, {scene.system(1), first}, {scene.system(2), second}};
    for (const auto& [path, content] : files) {
        // An absent file is not made at all, so that the store meets a missing file and not an
        // empty one.
        if (content != kAbsent)
            writeFile(path, content);
    }
    {
        // This store ends with the block, so what the later one reads can only come from the disk.
        const std::unique_ptr<LayeredProfileStore> store = scene.store();
        QCOMPARE(seen(*store, "Grace Period"), gracePeriod);
        QCOMPARE(seen(*store, "Mains Enable"), mainsEnable);
        QVERIFY(!store->unreadable());
        // No row contains a 7, so reading it back shows that the write took effect.
        for (const std::string entry : {"Grace Period", "Mains Enable"}) {
            if (!store->isLocked("Settings", entry))
                QVERIFY(store->write("Settings", entry, "7"));
        }
        // The saved values read back; the locked ones are as they were.
        QCOMPARE(seen(*store, "Grace Period"), gracePeriod.endsWith("locked") ? gracePeriod : "7");
        QCOMPARE(seen(*store, "Mains Enable"), mainsEnable.endsWith("locked") ? mainsEnable : "7");
    }
    // The system's files are never written.
    QCOMPARE(readFile(scene.system(1)), first);
    QCOMPARE(readFile(scene.system(2)), second);
    // The next run reads what was saved.
    const std::unique_ptr<LayeredProfileStore> store = scene.store();
    QCOMPARE(seen(*store, "Grace Period"), gracePeriod.endsWith("locked") ? gracePeriod : "7");
    const QByteArray saved = readFile(scene.user());
    // Saved names are percent-encoded. A locked entry was not written, so it must not appear with
    // the new value in the user's file.
    QCOMPARE(saved.contains("Grace%20Period=7"), !gracePeriod.endsWith("locked"));
    QCOMPARE(saved.contains("Mains%20Enable=7"), !mainsEnable.endsWith("locked"));
}

void tst_LayeredProfileStore::unreadableSystemFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("directory") << "directory"
                               << "it is a directory";
    // Opening a FIFO for reading would wait for a writer for ever.
    QTest::newRow("FIFO") << "fifo"
                          << "it is a FIFO";
    QTest::newRow("binary data") << "binary"
                                 << "it holds no text (binary data, or UTF-16 without a byte-order mark)";
    // Root would read this file in spite of its mode, so the child becomes nobody for this row.
    QTest::newRow("no permission") << "unreadable"
                                   << "Permission denied";
}

// A system file that is there but cannot be read leaves the settings unknown, as
// the user's would: the program must not act on the values it would have changed.
void tst_LayeredProfileStore::unreadableSystemFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    Scene scene;
    // The store looks as nobody there, who may pass through the folders.
    QCOMPARE(::chmod(QFile::encodeName(scene.root.path()).constData(), 0755), 0);
    // The user's file and the first system file are readable, so the complaint can only concern
    // the second directory's file.
    writeFile(scene.user(), "[Settings]\nGrace%20Period=25\n");
    writeFile(scene.system(1), "[Settings]\nGrace Period=5\n");
    if (kind == "directory") {
        QVERIFY(QDir().mkpath(scene.system(2)));
    } else if (kind == "fifo") {
        QVERIFY(QDir().mkpath(QFileInfo(scene.system(2)).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(scene.system(2)).constData(), 0644), 0);
    } else {
        // The length is given because the literal contains a NUL, at which a plain conversion
        // would stop: 11 bytes for the header line and 3 after it make 14.
        writeFile(scene.system(2), kind == "binary" ? QByteArray("[Settings]\n\x01\x02\0", 14) : "[Settings]\n");
        if (kind == "unreadable")
            QCOMPARE(::chmod(QFile::encodeName(scene.system(2)).constData(), 0), 0);
    }
    // The store is built inside the child, so opening it is bounded as well and happens after the
    // change of user. The parent keeps its own user and can still compare and clean up.
    const std::optional<QByteArray> said = BoundedChild::run([&] {
        if (kind == "unreadable")
            BoundedChild::becomeNobody();
        const std::optional<platform::ProfileStore::Unreadable> unreadable = scene.store()->unreadable();
        if (!unreadable)
            return QByteArray("readable");
        return QByteArray::fromStdString(unreadable->location + ": " + unreadable->reason);
    });
    // A child that did not end gives an empty optional, which equals no text and so fails here
    // too.
    QCOMPARE(said, std::optional<QByteArray>(QFile::encodeName(scene.system(2)) + ": " + reason.toUtf8()));
}

void tst_LayeredProfileStore::systemDirectories_data()
{
    // The flag tells an unset variable from one set to nothing; where it is false, the value is
    // not used.
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArrayList>("directories");

    QTest::newRow("unset") << QByteArray() << false << QByteArrayList{"/etc/xdg"};
    QTest::newRow("empty") << QByteArray() << true << QByteArrayList{"/etc/xdg"};
    QTest::newRow("in order") << QByteArray("/etc/fleet:/etc/xdg") << true << QByteArrayList{"/etc/fleet", "/etc/xdg"};
    // Relative paths are invalid by the XDG rules and ignored.
    QTest::newRow("relative ones ignored")
        << QByteArray("fleet::/etc/fleet:./x") << true << QByteArrayList{"/etc/fleet"};
    // When no absolute path is left, the default applies as if the variable were unset.
    QTest::newRow("only relative ones") << QByteArray("fleet") << true << QByteArrayList{"/etc/xdg"};
    // A name that is not UTF-8 names the same folder, byte for byte.
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("/etc/non\xff\xfe") << true << QByteArrayList{"/etc/non\xff\xfe"};
}

void tst_LayeredProfileStore::systemDirectories()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, set);
    QFETCH(QByteArrayList, directories);

    // Value and presence are kept separately, so that a variable that was empty is put back as
    // empty and one that was unset is removed again.
    const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_DIRS");
    if (set)
        qputenv("XDG_CONFIG_DIRS", variable);
    else
        qunsetenv("XDG_CONFIG_DIRS");
    QByteArrayList found;
    for (const std::string& directory : LayeredProfileStore::defaultSystemDirectories())
        found << QByteArray::fromStdString(directory);
    // The environment is put back before the comparison, because a failing QCOMPARE leaves the
    // function at once and later tests run in the same process.
    if (wasSet)
        qputenv("XDG_CONFIG_DIRS", saved);
    else
        qunsetenv("XDG_CONFIG_DIRS");
    QCOMPARE(found, directories);
}

// The user's file is the one saved, so its failure is the one told.
void tst_LayeredProfileStore::failedSaveSaysWhy()
{
    Scene scene;
    // A directory where the user's file belongs makes the save fail for root as well, which
    // missing permissions would not.
    QVERIFY(QDir().mkpath(scene.user()));
    writeFile(scene.system(1), "[Settings]\nGrace Period=5\n");
    const std::unique_ptr<LayeredProfileStore> store = scene.store();

    QVERIFY(!store->write("Settings", "Grace Period", "7"));
    QCOMPARE(QByteArray::fromStdString(store->writeFailure()), QFile::encodeName(scene.user()) + ": it is a directory");
    // The failed save must not fall back on a system file.
    QCOMPARE(readFile(scene.system(1)), QByteArray("[Settings]\nGrace Period=5\n"));
}

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_LayeredProfileStore)
#include "tst_layeredprofilestore.moc"
