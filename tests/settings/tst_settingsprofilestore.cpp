/*
 * Checks SettingsProfileStore against what may stand at the path of its settings file, against
 * locks and leftovers beside it, and against the folders and environment it is given. Many tests
 * lay out a Scratch home, run one store operation in a bounded child, and compare the text it
 * returns with the table's row. Snapshots of the home before and after a save show what the save
 * touched. Other tests use a store in the test process itself, where its memory between calls, its
 * failure text or the environment is what matters.
 */
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "platform/linux/settings/SettingsProfileStore.h"
#include "tests/settings/BoundedChild.h"
#include "tests/settings/DirectorySnapshot.h"
#include "tests/settings/LockFixture.h"

using platform::SettingsProfileStore;

namespace {

// kSaved is kStored after "Grace Period" went from 25 to 15, the value Scratch::write saves by
// default. The "Mains Mode" line is there to show that a save keeps what it was not asked to
// change.
const QByteArray kStored = "[Settings]\nGrace%20Period=25\nMains%20Mode=0\n";
const QByteArray kSaved = "[Settings]\nGrace%20Period=15\nMains%20Mode=0\n";
const QByteArray kUtf8Mark = "\xEF\xBB\xBF";

// The encoder gets no flag to write a byte-order mark, so callers put FF FE or FE FF in front
// themselves, or leave the mark out on purpose.
QByteArray utf16(const QByteArray& text, QStringConverter::Encoding encoding)
{
    return QStringEncoder(encoding)(QString::fromUtf8(text));
}

// The target is stored as given: a relative one counts from the link's own folder, not from the
// working directory, and it need not exist. The cases of dangling and looping links depend on
// that.
void makeLink(const QString& target, const QString& link)
{
    QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0);
}

// Nothing opens the other end, so a plain open for reading would wait without end; this is why the
// store's operations on it run in a bounded child.
void makeFifo(const QString& path)
{
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
}

// A device that reads nothing and swallows everything, as /dev/null does.
void makeNullDevice(const QString& path)
{
    QVERIFY2(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0,
             qPrintable(qt_error_string(errno)));
}

// Why no device node can be made in directory, or nothing when one can.
QString whyNoDeviceNodes(const QString& directory)
{
    // An ordinary user gets the reason that tells how to run the case; the trial below then finds
    // out whether root may make a node here, which a container can forbid.
    if (::geteuid() != 0)
        return QStringLiteral("only root can make a device node: run the suite as root for this case");
    // The trial is made in the directory the test will use and is removed again, before the test
    // takes its first snapshot.
    const QByteArray trial = QFile::encodeName(directory + "/trial-device");
    if (::mknod(trial.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        return QStringLiteral("device nodes cannot be made here: ") + qt_error_string(errno);
    ::unlink(trial.constData());
    return {};
}

// Gives the store the file system's own bytes for the path, since it takes its folder as a
// std::string.
std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// A home with the maker's folder, a store on it, and the store's operations run
// in a child process with a bound.
struct Scratch {
    // The order of these two members matters: the store is built from the path of home, and on
    // destruction the folder must go after the store that uses it.
    QTemporaryDir home;
    SettingsProfileStore store{nativePath(home.path())};
    bool asNobody = false;  // the operations run as user nobody when this process is root

    // Links and FIFOs are made without making their folder, so it has to exist first. The store is
    // opened before a test lays out its file; the tests count on the store looking at the file
    // only when an operation needs it.
    Scratch()
    {
        QDir().mkpath(home.filePath("Ostrelle"));
        store.open("Ostrelle", "Torpora");
    }
    QString settings() const { return home.filePath("Ostrelle/Torpora.ini"); }
    QString lock() const { return settings() + ".lock"; }
    DirectorySnapshot snapshot() const { return DirectorySnapshot(home.path()); }

    // "value:..." or "none"; nothing when the read did not end.
    std::optional<QByteArray> read(const std::string& entry = "Grace Period")
    {
        // What the store loads here stays in the child's memory, so the store in the parent
        // remains unread and the next call starts from the disk again. A change to user nobody
        // ends with the child as well, which leaves the parent able to take its snapshots.
        return BoundedChild::run([&] {
            if (asNobody)
                BoundedChild::becomeNobody();
            const std::optional<std::string> value = store.read("Settings", entry);
            // The prefix keeps an empty value, "value:", apart from no value, "none".
            return value ? "value:" + QByteArray::fromStdString(*value) : QByteArray("none");
        });
    }
    // Why the store is unreadable, or "readable"; nothing when the look did not end.
    std::optional<QByteArray> unreadable()
    {
        return BoundedChild::run([&] {
            if (asNobody)
                BoundedChild::becomeNobody();
            const std::optional<SettingsProfileStore::Unreadable> found = store.unreadable();
            if (!found)
                return QByteArray("readable");
            // The bare reason is returned only when the store names its own file; any other
            // location gives a text that matches no row.
            return found->location == store.filePath() ? QByteArray::fromStdString(found->reason)
                                                       : QByteArray("another file: ") + found->location.c_str();
        });
    }
    // "saved", or "failed: " and why; nothing when the write did not end.
    std::optional<QByteArray> write(const std::string& value = "15")
    {
        return BoundedChild::run([&] {
            if (asNobody)
                BoundedChild::becomeNobody();
            // A save that succeeds must leave no failure text behind; if it does, the different
            // answer makes the comparison with "saved" fail.
            if (store.write("Settings", "Grace Period", value))
                return QByteArray(store.writeFailure().empty() ? "saved" : "saved, but says it failed");
            return "failed: " + QByteArray::fromStdString(store.writeFailure());
        });
    }
    // What a failed save says: the path within the home (its full name in its place), and why.
    QByteArray failure(const QString& where, const QByteArray& why) const
    {
        return "failed: " + QFile::encodeName(home.filePath(where)) + ": " + why;
    }
};

// Each kind has a case in makeSettingsFile and a row in fileKinds_data, and a new one needs both.
// The switch there has no default, so a compiler can warn about a kind without a case.
enum class Kind {
    kAbsent,
    kAsWritten,
    kHandEdited,
    kUtf8Mark,
    kStrayLine,
    kCommentsAndOtherSection,
    kWindowsLineEndings,
    kUtf16LittleEndian,
    kUtf16BigEndian,
    kUtf16WithoutMark,
    kBinary,
    kNulBytesFirst,
    kOversized,
    kOverTheCap,
    kNoReadPermission,
    kDirectory,
    kFifo,
    kNullDevice,
    kLinkToFile,
    kLinkToLinkToFile,
    kLinkToFifo,
    kLinkToNullDevice,
    kLinkToDirectory,
    kDanglingLink,
    kLinkLoop,
    kLinkToTooLongName,
};

// What stands at Torpora.ini, made from kind.
void makeSettingsFile(Kind kind, const Scratch& scratch)
{
    const QString settings = scratch.settings();
    const QString dotfiles = scratch.home.filePath("dotfiles");
    // Made for each kind, even where no link uses it, and before the test's first snapshot, so it
    // does not show up as a change.
    QDir().mkpath(dotfiles);
    switch (kind) {
    case Kind::kAbsent:
        return;
    case Kind::kAsWritten:
        return writeFile(settings, kStored);
    case Kind::kHandEdited:
        return writeFile(settings, "[ Settings ]\nGrace Period = 25 \nmains=1\n");
    case Kind::kUtf8Mark:
        return writeFile(settings, kUtf8Mark + kStored);
    case Kind::kStrayLine:
        return writeFile(settings, "my settings\n" + kStored);
    case Kind::kCommentsAndOtherSection:
        // The other section has an entry of the same name, whose 99 must be neither read nor
        // overwritten.
        return writeFile(settings, "; mine\n[Other]\nGrace%20Period=99\n[Settings]\nMains%20Mode=0\n\n# end\n");
    case Kind::kWindowsLineEndings:
        return writeFile(settings, "[Settings]\r\nMains%20Mode=0");
    case Kind::kUtf16LittleEndian:
        // The first line has accented letters, so the row also shows that text beyond ASCII
        // survives being decoded and encoded again.
        return writeFile(settings, "\xFF\xFE" + utf16("\xC3\xA9t\xC3\xA9\r\n" + kStored, QStringConverter::Utf16LE));
    case Kind::kUtf16BigEndian:
        return writeFile(settings, "\xFE\xFF" + utf16(kStored, QStringConverter::Utf16BE));
    case Kind::kUtf16WithoutMark:
        // Without the mark each ASCII character is just a byte followed by a NUL. The store is
        // expected to refuse that and not to guess the encoding.
        return writeFile(settings, utf16(kStored, QStringConverter::Utf16LE));
    case Kind::kBinary: {
        QByteArray noise(1000000, Qt::Uninitialized);
        // The fixed seed gives the same million bytes in each run, so a failure can be repeated.
        QRandomGenerator random(13);
        for (char& byte : noise)
            byte = static_cast<char>(random.bounded(256));
        return writeFile(settings, noise);
    }
    case Kind::kNulBytesFirst:
        // What follows the four NUL bytes is a valid file, so the row shows that the file is
        // refused as a whole.
        return writeFile(settings, QByteArray(4, '\0') + kStored);
    case Kind::kOversized:
        // 17 bytes repeated 70000 times make 1190000, which is above 1 MiB (1048576) and far below
        // the 64 MiB at which the store refuses a file.
        return writeFile(settings, kStored + QByteArray("; a long comment\n").repeated(70000));
    case Kind::kOverTheCap: {
        // Sparse: the size is what counts, not the bytes on the disk.
        writeFile(settings, kStored);
        // 64 << 20 is 67108864, so the file ends up one byte over the bound; truncate fills the
        // added length with zeros.
        QVERIFY(::truncate(QFile::encodeName(settings).constData(), (qint64{64} << 20) + 1) == 0);
        return;
    }
    case Kind::kNoReadPermission:
        writeFile(settings, kStored);
        // The owner keeps the right to write only, so a user who owns the file cannot read it
        // either. It is taken away after the content is written.
        QVERIFY(QFile::setPermissions(settings, QFileDevice::WriteOwner));
        // Only the file keeps its reader out.
        QVERIFY(::chmod(QFile::encodeName(scratch.home.path()).constData(), 0755) == 0);
        return;
    case Kind::kDirectory:
        QVERIFY(QDir().mkpath(settings));
        return;
    case Kind::kFifo:
        return makeFifo(settings);
    case Kind::kNullDevice:
        return makeNullDevice(settings);
    case Kind::kLinkToFile:
        writeFile(dotfiles + "/torpora.ini", kStored);
        // Counted from the Ostrelle folder, where the link stands, ".." is the home.
        return makeLink("../dotfiles/torpora.ini", settings);
    case Kind::kLinkToLinkToFile:
        writeFile(dotfiles + "/torpora.ini", kStored);
        // The chain mixes both forms: an absolute link leads to current.ini, whose relative target
        // is found in dotfiles and not beside the settings.
        makeLink("torpora.ini", dotfiles + "/current.ini");
        return makeLink(dotfiles + "/current.ini", settings);
    case Kind::kLinkToFifo:
        makeFifo(dotfiles + "/torpora.ini");
        return makeLink(dotfiles + "/torpora.ini", settings);
    case Kind::kLinkToNullDevice:
        makeNullDevice(dotfiles + "/null");
        return makeLink(dotfiles + "/null", settings);
    case Kind::kLinkToDirectory:
        return makeLink(dotfiles, settings);
    case Kind::kDanglingLink:
        return makeLink(dotfiles + "/torpora.ini", settings);
    case Kind::kLinkLoop:
        // Each of the two links names the other, so following either of them ends in the system's
        // error for too many links.
        makeLink(settings, dotfiles + "/torpora.ini");
        return makeLink(dotfiles + "/torpora.ini", settings);
    case Kind::kLinkToTooLongName:
        // Usual Linux file systems allow 255 bytes in one name, so 300 characters make the lookup
        // itself fail, which is not the same as finding nothing there.
        return makeLink(dotfiles + '/' + QString(300, 'n'), settings);
    }
}

}  // namespace

// Tests with a _data partner run once for each of its rows. No test hands files to the next: those
// that need a folder make a temporary one of their own.
class tst_SettingsProfileStore final : public QObject {
    Q_OBJECT

private slots:
    void fileKinds_data();
    void fileKinds();
    void handEditedValues_data();
    void handEditedValues();
    void locks_data();
    void locks();
    void abandonedScratchFiles_data();
    void abandonedScratchFiles();
    void valuesThatCannotBeStored();
    void failedWrites_data();
    void failedWrites();
    void failuresAreShownSafely();
    void noPlaceForSettings();
    void configHome_data();
    void configHome();
    void folderNamedInBytesThatAreNoUtf8();
    void readsTheFileOncePerRun();
};

void tst_SettingsProfileStore::fileKinds_data()
{
    // clang-format off
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("read");     // of "Grace Period"
    QTest::addColumn<QByteArray>("problem");  // why the store is unreadable, or "readable"
    QTest::addColumn<QString>("holder");      // where the saved settings are, or empty when the save fails
    QTest::addColumn<QByteArray>("saved");    // its bytes after "Grace Period" was saved as 15, or why it failed

    // These paths are relative to the home, as the keys of a DirectorySnapshot are, so a row's
    // holder can be compared directly with the list of changed entries.
    const QString file = "Ostrelle/Torpora.ini";
    const QString target = "dotfiles/torpora.ini";
    const QByteArray readable = "readable";
    const QByteArray noText = "it holds no text (binary data, or UTF-16 without a byte-order mark)";
    // Has to stay equal to what makeSettingsFile appends for kOversized, since the saved file is
    // compared byte for byte.
    const QByteArray comments = QByteArray("; a long comment\n").repeated(70000);
    // Saving where there is no file makes one, with the section's header and the name in
    // percent-encoded form.
    QTest::newRow("absent") << Kind::kAbsent << QByteArray("none") << readable << file
                            << QByteArray("[Settings]\nGrace%20Period=15\n");
    QTest::newRow("as written before") << Kind::kAsWritten << QByteArray("value:25") << readable << file << kSaved;
    // The header's inner spaces, the plain space in the name and the spaces around "=" are kept.
    // The value is replaced together with the space after it: "Grace Period = 25 " becomes "Grace
    // Period = 15".
    QTest::newRow("edited by hand") << Kind::kHandEdited << QByteArray("value:25") << readable << file
                                    << QByteArray("[ Settings ]\nGrace Period = 15\nmains=1\n");
    QTest::newRow("UTF-8 byte-order mark") << Kind::kUtf8Mark << QByteArray("value:25") << readable << file
                                           << kUtf8Mark + kSaved;
    QTest::newRow("stray line before the section") << Kind::kStrayLine << QByteArray("value:25") << readable << file
                                                   << "my settings\n" + kSaved;
    // A new entry goes after the last entry of its section, ahead of the blank line and the
    // closing comment, and not to the end of the file.
    QTest::newRow("comments and another section")
        << Kind::kCommentsAndOtherSection << QByteArray("none") << readable << file
        << QByteArray("; mine\n[Other]\nGrace%20Period=99\n[Settings]\nMains%20Mode=0\nGrace%20Period=15\n\n# end\n");
    // The last line has no line break, so the save has to add one before the new entry, or both
    // would run together. It uses the file's own \r\n for this and for the new line.
    QTest::newRow("Windows line endings, none at the end")
        << Kind::kWindowsLineEndings << QByteArray("none") << readable << file
        << QByteArray("[Settings]\r\nMains%20Mode=0\r\nGrace%20Period=15\r\n");
    QTest::newRow("UTF-16 little-endian with its mark")
        << Kind::kUtf16LittleEndian << QByteArray("value:25") << readable << file
        << "\xFF\xFE" + utf16("\xC3\xA9t\xC3\xA9\r\n" + kSaved, QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 big-endian with its mark") << Kind::kUtf16BigEndian << QByteArray("value:25") << readable
                                                     << file << "\xFE\xFF" + utf16(kSaved, QStringConverter::Utf16BE);
    QTest::newRow("over 1 MiB") << Kind::kOversized << QByteArray("value:25") << readable << file << kSaved + comments;
    // The same reason is expected from looking and from saving: a file that cannot be understood
    // is not overwritten.
    QTest::newRow("UTF-16 without a mark") << Kind::kUtf16WithoutMark << QByteArray("none") << noText << QString()
                                           << noText;
    QTest::newRow("binary, 1 MB") << Kind::kBinary << QByteArray("none") << noText << QString() << noText;
    QTest::newRow("NUL bytes first") << Kind::kNulBytesFirst << QByteArray("none") << noText << QString() << noText;
    QTest::newRow("over the 64 MiB bound") << Kind::kOverTheCap << QByteArray("none")
                                           << QByteArray("it is larger than 64 MiB") << QString()
                                           << QByteArray("it is larger than 64 MiB");
    // Root, as nobody, cannot make the lock in the folder; a user can, and then cannot read the file.
    QTest::newRow("no read permission") << Kind::kNoReadPermission << QByteArray("none")
                                        << QByteArray("Permission denied") << QString()
                                        << QByteArray("Permission denied");
    QTest::newRow("a directory") << Kind::kDirectory << QByteArray("none") << QByteArray("it is a directory")
                                 << QString() << QByteArray("it is a directory");
    QTest::newRow("a FIFO") << Kind::kFifo << QByteArray("none") << QByteArray("it is a FIFO") << QString()
                            << QByteArray("it is a FIFO");
    QTest::newRow("a device like /dev/null") << Kind::kNullDevice << QByteArray("none") << QByteArray("it is a device")
                                             << QString() << QByteArray("it is a device");
    // The holder is the link's target, not the settings path. A save that put a new file in place
    // of the link would change Ostrelle/Torpora.ini and fail the row.
    QTest::newRow("symlink to a file") << Kind::kLinkToFile << QByteArray("value:25") << readable << target << kSaved;
    QTest::newRow("symlink to a symlink to a file") << Kind::kLinkToLinkToFile << QByteArray("value:25") << readable
                                                    << target << kSaved;
    QTest::newRow("symlink to a FIFO") << Kind::kLinkToFifo << QByteArray("none") << QByteArray("it is a FIFO")
                                       << QString() << QByteArray("it is a FIFO");
    QTest::newRow("symlink to a device like /dev/null")
        << Kind::kLinkToNullDevice << QByteArray("none") << QByteArray("it is a device") << QString()
        << QByteArray("it is a device");
    QTest::newRow("symlink to a directory") << Kind::kLinkToDirectory << QByteArray("none")
                                            << QByteArray("it is a directory") << QString()
                                            << QByteArray("it is a directory");
    // For reading, a link to nothing is like a missing file: readable and without values. Only the
    // save is refused, and it must not create the target.
    QTest::newRow("symlink to nothing") << Kind::kDanglingLink << QByteArray("none") << readable << QString()
                                        << QByteArray("it is a symbolic link to nothing");
    // The wording is the C library's for ELOOP, as "Permission denied" is for EACCES and "File
    // name too long" for ENAMETOOLONG.
    QTest::newRow("symlinks in a loop") << Kind::kLinkLoop << QByteArray("none")
                                        << QByteArray("Too many levels of symbolic links") << QString()
                                        << QByteArray("Too many levels of symbolic links");
    QTest::newRow("symlink to a name too long") << Kind::kLinkToTooLongName << QByteArray("none")
                                                << QByteArray("File name too long") << QString()
                                                << QByteArray("File name too long");
    // clang-format on
}

// Reading gives what the file holds; what is there but cannot be read says why
// and gives no values. Saving either stores the value keeping all else, or fails,
// says why and changes no file at all. Neither ever blocks.
void tst_SettingsProfileStore::fileKinds()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, problem);
    QFETCH(QString, holder);
    QFETCH(QByteArray, saved);

    Scratch scratch;
    // Asked before anything is laid out; QSKIP passes over the current row only, and the other
    // kinds still run.
    if (kind == Kind::kNullDevice || kind == Kind::kLinkToNullDevice) {
        const QString reason = whyNoDeviceNodes(scratch.home.path());
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
    }
    // Root could read the file whatever its mode, so for this kind the operations have to run as
    // nobody.
    scratch.asNobody = kind == Kind::kNoReadPermission;
    makeSettingsFile(kind, scratch);
    // A QVERIFY that fails in a helper returns from the helper alone, so without this check the
    // test would go on with a half-made scene.
    if (QTest::currentTestFailed())
        return;
    // Taken before the first read, so that a read or a look that changes something in the home is
    // noticed as well.
    const DirectorySnapshot before = scratch.snapshot();

    QCOMPARE(scratch.read(), std::optional<QByteArray>(read));
    QCOMPARE(scratch.unreadable(), std::optional<QByteArray>(problem));
    const std::optional<QByteArray> written = scratch.write();

    const QStringList changed = before.changedIn(scratch.snapshot());
    if (holder.isEmpty()) {
        // An empty result means that the save blocked or did not end normally; it has to be ruled
        // out before the result is dereferenced below.
        QVERIFY(written);
        // The settings file says why, or its lock where that is what fails (root as nobody).
        const QByteArray settings = scratch.failure("Ostrelle/Torpora.ini", saved);
        const QByteArray lock = scratch.failure("Ostrelle/Torpora.ini.lock", saved);
        QVERIFY2(*written == settings || (kind == Kind::kNoReadPermission && *written == lock), written->constData());
        // The snapshot covers the whole home, hidden entries included, so a lock or scratch file
        // left by the failed save would be listed here.
        QVERIFY2(changed.isEmpty(), qPrintable("changed: " + changed.join(", ")));
        return;
    }
    QCOMPARE(written, std::optional<QByteArray>("saved"));
    // Only the settings themselves changed: links stay links, nothing is left beside them.
    QCOMPARE(changed, QStringList{holder});
    QCOMPARE(readFile(scratch.home.filePath(holder)), saved);
    // The write took place in another child and this process has read nothing itself, so the 15
    // must come from the file.
    QCOMPARE(scratch.read(), std::optional<QByteArray>("value:15"));
}

void tst_SettingsProfileStore::handEditedValues_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("read");  // of "Grace Period"

    // Spaces around "=" and at the end of the line belong to neither the name nor the value.
    QTest::newRow("spaces around the value") << QByteArray("[Settings]\nGrace%20Period = 25 \n") << QByteArray("value:25");
    QTest::newRow("plain spaces in the name") << QByteArray("[Settings]\nGrace Period=25\n") << QByteArray("value:25");
    QTest::newRow("quoted") << QByteArray("[Settings]\nGrace Period=\"25\"\n") << QByteArray("value:25");
    // When a name is repeated, the later line wins. The next row expects the same when the whole
    // section is repeated, with another in between.
    QTest::newRow("the last of two") << QByteArray("[Settings]\nGrace Period=1\nGrace Period=2\n") << QByteArray("value:2");
    QTest::newRow("the section twice") << QByteArray("[Settings]\nGrace Period=1\n[Other]\n[Settings]\nGrace Period=3\n")
                                       << QByteArray("value:3");
    // QSettings would take the comma as the separator of a list; here the value has to come back
    // as one text.
    QTest::newRow("a list is one text") << QByteArray("[Settings]\nGrace Period=1, 2\n") << QByteArray("value:1, 2");
    // A lone E9 byte is no valid UTF-8, yet it must come through unchanged and must not make the
    // file count as binary.
    QTest::newRow("Latin-1 bytes") << QByteArray("[Settings]\nGrace Period=\xe9\n") << QByteArray("value:\xe9");
    QTest::newRow("in another section") << QByteArray("[Other]\nGrace Period=5\n") << QByteArray("none");
    QTest::newRow("before any section") << QByteArray("Grace Period=5\n[Settings]\n") << QByteArray("none");
    // A header without its bracket opens no section, so the entry below it belongs to none.
    QTest::newRow("under an unclosed header") << QByteArray("[Settings\nGrace Period=5\n") << QByteArray("none");
    QTest::newRow("commented out with ;") << QByteArray("[Settings]\n;Grace Period=5\n") << QByteArray("none");
    // The space in front shows that a comment need not begin in the first column.
    QTest::newRow("commented out with #") << QByteArray("[Settings]\n # Grace Period=5\n") << QByteArray("none");
    // clang-format on
}

void tst_SettingsProfileStore::handEditedValues()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, read);

    Scratch scratch;
    writeFile(scratch.settings(), content);
    QCOMPARE(scratch.read(), std::optional<QByteArray>(read));
}

// The locks a save gets past, or refuses at once; those it waits for are
// tst_settingsfilelock's, which need not wait.
void tst_SettingsProfileStore::locks_data()
{
    QTest::addColumn<Lock>("lock");
    QTest::addColumn<QByteArray>("refusal");  // why the save fails; empty when it saves

    QTest::newRow("none") << Lock::kNone << QByteArray();
    QTest::newRow("of a process that has ended") << Lock::kOfEndedProcess << QByteArray();
    QTest::newRow("from before the machine restarted") << Lock::kBeforeRestart << QByteArray();
    // Neither a directory nor a FIFO can name an owner, so the save is expected to fail at once
    // and to leave it standing.
    QTest::newRow("a directory") << Lock::kDirectory << QByteArray("it is no regular file");
    QTest::newRow("a FIFO") << Lock::kFifo << QByteArray("it is no regular file");
}

// A lock is taken over when its owner is provably gone; a save that cannot have
// the lock fails and changes nothing.
void tst_SettingsProfileStore::locks()
{
    QFETCH(Lock, lock);
    QFETCH(QByteArray, refusal);

    Scratch scratch;
    writeFile(scratch.settings(), kStored);
    const LockFixture laidOut(lock, scratch.lock());
    if (QTest::currentTestFailed())
        return;
    // Taken after the lock is laid out, so a refused lock that the save removed or rewrote would
    // count as a change.
    const DirectorySnapshot before = scratch.snapshot();

    QCOMPARE(
        scratch.write(),
        std::optional<QByteArray>(refusal.isEmpty() ? "saved" : scratch.failure("Ostrelle/Torpora.ini.lock", refusal)));

    if (refusal.isEmpty()) {
        QCOMPARE(readFile(scratch.settings()), kSaved);
        // Both the abandoned lock that was taken over and the save's own lock and scratch file
        // must be gone, which leaves the settings alone in the folder.
        QCOMPARE(QDir(scratch.home.filePath("Ostrelle"))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"Torpora.ini"});
    } else {
        const QStringList changed = before.changedIn(scratch.snapshot());
        QVERIFY2(changed.isEmpty(), qPrintable("changed: " + changed.join(", ")));
    }
}

void tst_SettingsProfileStore::abandonedScratchFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("removed");

    // The name is that of the settings file followed by ".tmp-" and six characters. With an age of
    // 3600 seconds, it is expected to be removed.
    QTest::newRow("ours, abandoned an hour ago") << "Torpora.ini.tmp-Ab12Cd" << 3600 << true;
    // The same name with a fresh time could belong to a save that is still running, so it has to
    // stay.
    QTest::newRow("ours, written just now") << "Torpora.ini.tmp-Ab12Cd" << 0 << false;
    QTest::newRow("the user's backup") << "Torpora.ini.backup" << 3600 << false;
    // Seven characters after the dash instead of six: a name that merely begins like a scratch
    // file is left alone, however old.
    QTest::newRow("one character more") << "Torpora.ini.tmp-Ab12Cd7" << 3600 << false;
    QTest::newRow("of another file") << "Other.ini.tmp-Ab12Cd" << 3600 << false;
}

// A save removes the scratch files that an interrupted save of its file left.
void tst_SettingsProfileStore::abandonedScratchFiles()
{
    QFETCH(QString, name);
    QFETCH(int, ageSeconds);
    QFETCH(bool, removed);

    Scratch scratch;
    writeFile(scratch.settings(), kStored);
    const QString leftover = scratch.home.filePath("Ostrelle/" + name);
    // Breaks off in the middle of a name, as a save interrupted while writing would leave it.
    writeFile(leftover, "[Settings]\nGrace%20Per");
    QFile file(leftover);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The time is set after the content, because writing would renew it, and on an open file,
    // because setFileTime requires one. With an age of 0 the file counts as written just now.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    file.close();

    QCOMPARE(scratch.write(), std::optional<QByteArray>("saved"));
    QCOMPARE(QFile::exists(leftover), !removed);
}

void tst_SettingsProfileStore::valuesThatCannotBeStored()
{
    Scratch scratch;
    writeFile(scratch.settings(), kStored);
    // Written out, the line break would end the entry and "[Other]" would open a new section, so
    // reading would give "1" instead of the whole value. The save has to refuse it and leave the
    // file as it was.
    QCOMPARE(scratch.write("1\n[Other]"),
             std::optional<QByteArray>(scratch.failure("Ostrelle/Torpora.ini",
                                                       "the value of \"Grace Period\" would not read back as it is")));
    QCOMPARE(readFile(scratch.settings()), kStored);
}

void tst_SettingsProfileStore::failedWrites_data()
{
    QTest::addColumn<QString>("blocker");
    // Files standing where the store needs a directory: these fail for root too.
    QTest::newRow("the maker's folder is a file") << "Ostrelle";
    // An empty blocker stands for the configuration folder itself.
    QTest::newRow("the configuration folder is a file") << "";
}

void tst_SettingsProfileStore::failedWrites()
{
    QFETCH(QString, blocker);

    QTemporaryDir home;
    // For "Ostrelle" the file is config/Ostrelle and writeFile makes config as a folder; for the
    // empty name config itself is the file.
    const QString path = blocker.isEmpty() ? home.filePath("config") : home.filePath("config/" + blocker);
    writeFile(path, "not a folder");
    SettingsProfileStore store(nativePath(home.filePath("config")));
    store.open("Ostrelle", "Torpora");

    QVERIFY(!store.write("Settings", "Grace Period", "15"));
    // The message names the file that is in the way, not the settings file that was to be made
    // below it.
    QCOMPARE(QByteArray::fromStdString(store.writeFailure()), QFile::encodeName(path) + ": it is no directory");
    QCOMPARE(readFile(path), QByteArray("not a folder"));
}

// What a failure names comes from the file system and from other programs:
// it reaches the user as printable text of a readable length, and a save that
// succeeds says nothing of the one before.
void tst_SettingsProfileStore::failuresAreShownSafely()
{
    QTemporaryDir home;
    const std::string longName(200, 'n');
    // The first folder's name contains an escape sequence and a bell, which a terminal would act
    // on if they were printed raw. The two names of 200 characters make the path longer than what
    // is shown.
    const std::string configHome = nativePath(home.path()) + "/\x1b]2;x\x07/" + longName + '/' + longName;
    std::filesystem::create_directories(configHome + "/Ostrelle");
    const QString settings = QFile::decodeName(QByteArray::fromStdString(configHome + "/Ostrelle/Torpora.ini"));
    // Two NUL bytes are no text, so the save fails with a reason whose wording is known, and the
    // message has to contain the long path.
    writeFile(settings, QByteArray("\0\0", 2));
    SettingsProfileStore store(configHome);
    store.open("Ostrelle", "Torpora");

    QVERIFY(!store.write("Settings", "Grace Period", "15"));
    const QString shown = QString::fromStdString(store.writeFailure());
    const QString noText = "it holds no text (binary data, or UTF-16 without a byte-order mark)";
    // The control characters are expected to be spelled out, the escape as \e and the bell as \a,
    // each as a backslash and a letter.
    QVERIFY2(shown.startsWith(home.path() + "/\\e]2;x\\a/nnn"), qPrintable(shown));
    QVERIFY2(shown.endsWith("n…: " + noText), qPrintable(shown));
    // 300 characters of the path, 1 for the ellipsis and 2 for the colon and space; the reason
    // after them is not shortened.
    QCOMPARE(shown.size(), 300 + 1 + 2 + noText.size());

    // With the file gone nothing stands in the way, so the same store saves, and the text of the
    // earlier failure must be cleared.
    QVERIFY(QFile::remove(settings));
    QVERIFY(store.write("Settings", "Grace Period", "15"));
    QCOMPARE(store.writeFailure(), std::string());
}

// Without a home there is nowhere to save, and the user is told so.
void tst_SettingsProfileStore::noPlaceForSettings()
{
    SettingsProfileStore store{std::string()};
    store.open("Ostrelle", "Torpora");
    QVERIFY(!store.write("Settings", "Grace Period", "15"));
    QCOMPARE(QByteArray::fromStdString(store.writeFailure()),
             QByteArray("there is no folder for settings: neither XDG_CONFIG_HOME nor HOME is set, "
                        "and the user database gives no home"));
}

void tst_SettingsProfileStore::configHome_data()
{
    QTest::addColumn<QByteArray>("xdgConfigHome");  // null: unset
    QTest::addColumn<QByteArray>("home");           // null: unset
    QTest::addColumn<QByteArray>("expected");       // "<passwd>" stands for the password database's home

    QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/srv/config") << QByteArray("/home/u") << QByteArray("/srv/config");
    // The XDG rules call for an absolute path, so a relative one is passed over and .config in
    // HOME is used.
    QTest::newRow("XDG_CONFIG_HOME relative")
        << QByteArray("config") << QByteArray("/home/u") << QByteArray("/home/u/.config");
    // QByteArray("") is empty but not null, so the variable is set to nothing, while QByteArray()
    // leaves it unset. Both must lead on to the next source.
    QTest::newRow("XDG_CONFIG_HOME empty") << QByteArray("") << QByteArray("/home/u") << QByteArray("/home/u/.config");
    QTest::newRow("XDG_CONFIG_HOME not UTF-8")
        << QByteArray("/srv/non\xff\xfe") << QByteArray("/home/u") << QByteArray("/srv/non\xff\xfe");
    QTest::newRow("HOME not UTF-8") << QByteArray() << QByteArray("/home/non\xff\xfe")
                                    << QByteArray("/home/non\xff\xfe/.config");
    // With neither variable to go by, the home comes from the password database, and .config is
    // added to it as it is to HOME.
    QTest::newRow("HOME unset") << QByteArray() << QByteArray() << QByteArray("<passwd>/.config");
    QTest::newRow("HOME empty") << QByteArray() << QByteArray("") << QByteArray("<passwd>/.config");
}

void tst_SettingsProfileStore::configHome()
{
    QFETCH(QByteArray, xdgConfigHome);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, expected);

    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const bool hadHome = qEnvironmentVariableIsSet("HOME");
    // Serves both for laying out a row and for putting the environment back, so a variable that
    // was unset before ends up unset and not empty.
    const auto setOrUnset = [](const char* name, const QByteArray& value, bool set) {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    setOrUnset("XDG_CONFIG_HOME", xdgConfigHome, !xdgConfigHome.isNull());
    setOrUnset("HOME", home, !home.isNull());
    // Just this one call runs under the changed environment. Both variables are restored before
    // the checks, since a failing check leaves the function and other tests share the process.
    const std::string configHome = SettingsProfileStore::defaultConfigHome();
    setOrUnset("XDG_CONFIG_HOME", savedXdg, hadXdg);
    setOrUnset("HOME", savedHome, hadHome);

    const passwd* user = ::getpwuid(::getuid());
    QVERIFY(user);
    // The test asks the password database itself, so the expected path fits whoever runs it; rows
    // without the placeholder are left as they are.
    QCOMPARE(QByteArray::fromStdString(configHome), QByteArray(expected).replace("<passwd>", user->pw_dir));
}

// The folder is the one the bytes name, for reading and for saving; no other
// folder (with U+FFFD in place of the bytes) comes into being.
void tst_SettingsProfileStore::folderNamedInBytesThatAreNoUtf8()
{
    QTemporaryDir scratch;
    // The bytes FF and FE occur in no valid UTF-8, so a path that passed through text on its way
    // would come out as a different name.
    const std::string configHome = nativePath(scratch.path()) + "/non\xff\xfe";
    const std::string folder = configHome + "/Ostrelle";
    QVERIFY(::mkdir(configHome.c_str(), 0700) == 0 && ::mkdir(folder.c_str(), 0700) == 0);
    // Written through the bytes: QFile would take the name as text.
    const int fd = ::open((folder + "/Torpora.ini").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    // Also catches a short write, which would leave a truncated file for the store to read.
    QCOMPARE(::write(fd, kStored.constData(), kStored.size()), kStored.size());
    ::close(fd);

    SettingsProfileStore store(configHome);
    store.open("Ostrelle", "Torpora");
    QCOMPARE(store.read("Settings", "Grace Period"), std::optional<std::string>("25"));
    QVERIFY(store.write("Settings", "Grace Period", "15"));

    // A second store has nothing in memory, so the 15 it reads shows that the save reached the
    // folder named by these bytes.
    SettingsProfileStore next(configHome);
    next.open("Ostrelle", "Torpora");
    QCOMPARE(next.read("Settings", "Grace Period"), std::optional<std::string>("15"));
    // The names are collected before the folder is removed and compared afterwards, so even a
    // mismatch leaves nothing behind. A second folder, made under a converted name, would appear
    // in this list.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(nativePath(scratch.path())))
        names.push_back(entry.path().filename().string());
    // QTemporaryDir takes names as text and would leave this folder behind.
    std::filesystem::remove_all(configHome);
    QCOMPARE(names, std::vector<std::string>{"non\xff\xfe"});
}

// The values of one run come from one reading: a change made behind its back
// does not reach it, while its own saves do.
void tst_SettingsProfileStore::readsTheFileOncePerRun()
{
    Scratch scratch;
    writeFile(scratch.settings(), kStored);
    // Used directly and not through Scratch::read, whose child would load the file anew on each
    // call and so hide what this store remembers.
    SettingsProfileStore& store = scratch.store;
    QCOMPARE(store.read("Settings", "Grace Period"), std::optional<std::string>("25"));
    writeFile(scratch.settings(), "[Settings]\nGrace%20Period=40\nMains%20Mode=1\n");
    // The file says 1 by now; the 0 comes from the first reading, which loaded the other entries
    // along with "Grace Period".
    QCOMPARE(store.read("Settings", "Mains Mode"), std::optional<std::string>("0"));

    // A save reads the file again, under the lock, and keeps what another program wrote.
    QVERIFY(store.write("Settings", "Battery Mode", "0"));
    // The 40 was written behind the store's back and becomes visible only now, because the save
    // took the file as it stood and added its own entry.
    QCOMPARE(store.read("Settings", "Grace Period"), std::optional<std::string>("40"));
    QCOMPARE(store.read("Settings", "Battery Mode"), std::optional<std::string>("0"));
}

QTEST_GUILESS_MAIN(tst_SettingsProfileStore)
#include "tst_settingsprofilestore.moc"
