/*
 * Checks the profile store against real ini files in a temporary home, one fresh home for each
 * test. A test prepares the file or leaves it out, opens the store by maker and application name,
 * which together give the path Ostrelle/Torpora.ini, and then reads or writes by section and key.
 * Reads come back as optional text, so a missing value differs from an empty one, and writes
 * report success as a bool.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/SettingsProfileStore.h"

using platform::SettingsProfileStore;

namespace {

// Makes the parent folders first, since QFile does not create them.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class tst_SettingsProfileStore : public QObject {
    Q_OBJECT

private slots:
    void writesTheIniFileOfTheApplication();
    void readsHandEditedValues();
    void listValuesAreNoValue();
    void failedWrites_data();
    void failedWrites();
    void unparseableFileIsKept();
    void otherValuesSurviveAWrite();
};

void tst_SettingsProfileStore::writesTheIniFileOfTheApplication()
{
    QTemporaryDir home;
    SettingsProfileStore store(home.path());
    store.open("Ostrelle", "Torpora");

    // The home is still empty, so the write has to make the maker's folder as well as the file.
    QVERIFY(store.write("Settings", "Grace Period", "15"));

    const QString path = home.filePath("Ostrelle/Torpora.ini");
    QCOMPARE(store.filePath(), path);
    // A separate QSettings reads the file from disk, so the value is shown to be there and not
    // just remembered by the store.
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value("Settings/Grace Period").toString(), QString("15"));
    QCOMPARE(store.read("Settings", "Grace Period"), std::optional<std::string>("15"));
    QCOMPARE(store.read("Settings", "Mains Mode"), std::nullopt);
    // No temporary file is left beside it.
    QCOMPARE(QDir(home.filePath("Ostrelle")).entryList(QDir::Files), QStringList{"Torpora.ini"});
}

// The ini format writes the space in a key as %20, while the store is asked with the plain name.
// The blanks around 25 are dropped, abc comes back as text although it is no number, and bytes
// that are not valid UTF-8 still count as a value.
void tst_SettingsProfileStore::readsHandEditedValues()
{
    QTemporaryDir home;
    writeFile(home.filePath("Ostrelle/Torpora.ini"),
              "[Settings]\nGrace%20Period = 25 \nMains%20Mode=abc\nDOS%20Box=\xff\xfe\n");
    SettingsProfileStore store(home.path());
    store.open("Ostrelle", "Torpora");

    QCOMPARE(store.read("Settings", "Grace Period"), std::optional<std::string>("25"));
    QCOMPARE(store.read("Settings", "Mains Mode"), std::optional<std::string>("abc"));
    QVERIFY(store.read("Settings", "DOS Box").has_value());
}

void tst_SettingsProfileStore::listValuesAreNoValue()
{
    QTemporaryDir home;
    // QSettings takes an unquoted comma as a list separator, so this line holds the two strings 1
    // and 2 and no single text to return.
    writeFile(home.filePath("Ostrelle/Torpora.ini"), "[Settings]\nGrace%20Period=1, 2\n");
    SettingsProfileStore store(home.path());
    store.open("Ostrelle", "Torpora");
    QCOMPARE(store.read("Settings", "Grace Period"), std::nullopt);
}

void tst_SettingsProfileStore::failedWrites_data()
{
    QTest::addColumn<QString>("blocker");
    // Files standing where the store needs a directory or a file: these fail for root too.
    QTest::newRow("the maker's folder is a file") << "Ostrelle";
    // The slash at the end tells failedWrites to make a folder of this name instead of a file.
    QTest::newRow("the settings file is a folder") << "Ostrelle/Torpora.ini/";
}

void tst_SettingsProfileStore::failedWrites()
{
    QFETCH(QString, blocker);

    QTemporaryDir home;
    if (blocker.endsWith('/'))
        QVERIFY(QDir().mkpath(home.filePath(blocker)));
    else
        writeFile(home.filePath(blocker), "not a folder");
    SettingsProfileStore store(home.path());
    store.open("Ostrelle", "Torpora");

    // The failure has to show in the result, as the caller has no other sign here that nothing was
    // stored.
    QVERIFY(!store.write("Settings", "Grace Period", "15"));
}

void tst_SettingsProfileStore::unparseableFileIsKept()
{
    QTemporaryDir home;
    const QString path = home.filePath("Ostrelle/Torpora.ini");
    // A section header that is never closed, a key of control bytes and stray brackets.
    const QByteArray garbage("[Settings\n\x01\x02=\n[[[\n");
    writeFile(path, garbage);
    SettingsProfileStore store(home.path());
    store.open("Ostrelle", "Torpora");

    QCOMPARE(store.read("Settings", "Grace Period"), std::nullopt);
    // Both outcomes are allowed, but a reported success must be readable, and a refusal must leave
    // the file the same byte for byte.
    const bool written = store.write("Settings", "Grace Period", "15");
    // Either the store refuses, keeping the user's file, or the value really is there.
    if (written)
        QCOMPARE(store.read("Settings", "Grace Period"), std::optional<std::string>("15"));
    else
        QCOMPARE(readFile(path), garbage);
}

void tst_SettingsProfileStore::otherValuesSurviveAWrite()
{
    QTemporaryDir home;
    const QString path = home.filePath("Ostrelle/Torpora.ini");
    // One value shares the section that is written to and one stands in another section; both must
    // outlast the write.
    writeFile(path, "[Settings]\nMains%20Mode=0\n[Other]\nkeep=yes\n");
    SettingsProfileStore store(home.path());
    store.open("Ostrelle", "Torpora");

    QVERIFY(store.write("Settings", "Grace Period", "5"));
    QCOMPARE(store.read("Settings", "Mains Mode"), std::optional<std::string>("0"));
    QCOMPARE(store.read("Other", "keep"), std::optional<std::string>("yes"));
}

QTEST_MAIN(tst_SettingsProfileStore)
#include "tst_settingsprofilestore.moc"
