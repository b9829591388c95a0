/*
 * Checks what XdgOpenShell hands to xdg-open, and what it returns, for documents, addresses and
 * requests it must refuse. Most tests install the shell through ShellFixture and enter by
 * ShellExecuteA, as a program would; the activation token test calls the shell directly, since it
 * needs an owner window. Where the real launcher runs, PATH decides which xdg-open is found, so it
 * is changed before the call. The other tests pass in a launcher that records its arguments and
 * starts nothing. Results follow the Win32 rule that a value above 32 means success.
 */
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Platform.h"
#include "platform/ShellApi.h"
#include "platform/linux/shell/XdgOpenShell.h"
#include "tests/shell/StandInOpener.h"

namespace {

// Installs just the shell, the real one or one with a recording launcher.
struct ShellFixture {
    platform::Services services;
    std::unique_ptr<platform::ServicesInstallation> installation;

    // The shell has to be in services before the installation is made from it. Members are
    // destroyed in reverse order, so the installation goes before the services it was given.
    explicit ShellFixture(std::unique_ptr<platform::Shell> shell)
    {
        services.shell = std::move(shell);
        installation = std::make_unique<platform::ServicesInstallation>(services);
    }
};

// The byte arrays are named locals so that their pointers stay valid for the whole call. A null
// directory is passed as a null pointer, but a null file becomes an empty string, because
// constData never returns null.
INT_PTR execute(const char* verb, const QString& file, const QString& directory)
{
    const QByteArray fileBytes = file.toUtf8();
    const QByteArray directoryBytes = directory.toUtf8();
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, verb, fileBytes.constData(), nullptr,
                                                   directory.isNull() ? nullptr : directoryBytes.constData(),
                                                   SW_SHOWNORMAL));
}

// Leaves an empty file at the path and makes its parent directories first, as some rows name
// documents in subdirectories.
void createFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

class tst_XdgOpenShell final : public QObject {
    Q_OBJECT

private slots:
    void handsOnOneArgument_data();
    void handsOnOneArgument();
    void startsNothingForWhatCannotBeOpened_data();
    void startsNothingForWhatCannotBeOpened();
    void failsWhenTheOpenerCannotStart();
    void handsTheOwnersActivationTokenOn_data();
    void handsTheOwnersActivationTokenOn();
};

void tst_XdgOpenShell::handsOnOneArgument_data()
{
    // clang-format off
    // Paths are relative to a scratch directory; "=" marks the expected argument as given.
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("expected");

    QTest::newRow("document by full path, blanks and quotes")
        << "my \"docs\"/Torpora 'Help' \"1\".Doc" << "my \"docs\"/Torpora 'Help' \"1\".Doc" << QString()
        << "my \"docs\"/Torpora 'Help' \"1\".Doc";
    // The relative name is joined to the given directory, so the opener receives a full path.
    QTest::newRow("document in the given directory")
        << "help dir/Torpora Help.Doc" << "=Torpora Help.Doc" << "help dir" << "help dir/Torpora Help.Doc";
    QTest::newRow("document in the current directory")
        << "Torpora Help.Doc" << "=Torpora Help.Doc" << QString() << "Torpora Help.Doc";
    // The opener must get the full path ending in /--help; the bare name would reach it as an
    // option.
    QTest::newRow("a name like an option stays a path")
        << "--help" << "=--help" << QString() << "--help";
    QTest::newRow("web address") << QString() << "=https://ostrelle.example/torpora/" << QString()
                                 << "=https://ostrelle.example/torpora/";
    QTest::newRow("address with blanks and quotes")
        << QString() << "=https://ostrelle.example/a b\"c'd" << QString() << "=https://ostrelle.example/a b\"c'd";
    // Only the blank after the colon is dropped here, whereas the address in the row above keeps
    // its inner blank.
    QTest::newRow("mailto with its blank") << QString() << "=mailto: torpora@ostrelle.example" << QString()
                                           << "=mailto:torpora@ostrelle.example";
    // clang-format on
}

void tst_XdgOpenShell::handsOnOneArgument()
{
    QFETCH(QString, document);
    QFETCH(QString, file);
    QFETCH(QString, directory);
    QFETCH(QString, expected);
    QTemporaryDir scratch;
    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    // With the mark, "=--help" gives "--help" unchanged; without it, "--help" gives that name
    // under the scratch directory.
    const auto resolve = [&](const QString& text) {
        return text.startsWith('=') ? text.mid(1) : scratch.filePath(text);
    };
    if (!document.isEmpty())
        createFile(scratch.filePath(document));
    // The opener puts itself first on PATH on construction and takes its directory away at the end
    // of the scope, so it has to outlive both the launch and the wait for its record.
    StandInOpener opener;
    ShellFixture shell(std::make_unique<platform::XdgOpenShell>());
    // Set up before the call, so that the record's arrival by rename changes a directory already
    // being watched.
    QFileSystemWatcher watcher({opener.directory()});

    const INT_PTR result = execute("open", resolve(file), directory.isNull() ? QString() : scratch.filePath(directory));
    const QStringList arguments = opener.awaitArguments(watcher);
    // Restored ahead of the checks, because a failing check returns at once and would leave later
    // tests in the scratch directory.
    QDir::setCurrent(previousDirectory);

    QVERIFY2(result > 32, qPrintable(QString::number(result)));
    QCOMPARE(arguments, QStringList{resolve(expected)});
}

void tst_XdgOpenShell::startsNothingForWhatCannotBeOpened_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("file");

    QTest::newRow("missing document") << QByteArray("open") << "no such dir/Torpora Help.Doc";
    QTest::newRow("missing document in the current directory") << QByteArray("open") << "Missing Help.Doc";
    QTest::newRow("no file") << QByteArray("open") << QString();
    // This document does exist, since the test creates it in the current directory, so the verb
    // alone is the reason to refuse.
    QTest::newRow("a verb other than open") << QByteArray("print") << "Torpora Help.Doc";
}

void tst_XdgOpenShell::startsNothingForWhatCannotBeOpened()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, file);
    QTemporaryDir scratch;
    createFile(scratch.filePath("Torpora Help.Doc"));
    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    QStringList launches;
    // The launcher reports success, so an unwanted launch is not masked by a failed outcome, and
    // it also leaves an entry in launches.
    ShellFixture shell(std::make_unique<platform::XdgOpenShell>(
        [&](const QString& program, const QStringList& arguments, const QStringList&) {
            launches << program + ' ' + arguments.join(' ');
            return platform::BoundedLaunch::Outcome::kSucceeded;
        },
        platform::XdgOpenShell::ActivationTokens()));

    const INT_PTR result = execute(verb.constData(), file, QString());
    QDir::setCurrent(previousDirectory);

    QVERIFY2(result <= 32, qPrintable(QString::number(result)));
    QCOMPARE(launches, QStringList());
}

void tst_XdgOpenShell::failsWhenTheOpenerCannotStart()
{
    QTemporaryDir emptyBin;
    // PATH holds nothing but an empty directory, so the real launcher finds no xdg-open to start.
    // The old value returns at the end of the scope.
    ScopedEnvironment path("PATH", QFile::encodeName(emptyBin.path()));
    ShellFixture shell(std::make_unique<platform::XdgOpenShell>());

    const INT_PTR result = execute("open", "https://ostrelle.example/torpora/", QString());

    QVERIFY2(result <= 32, qPrintable(QString::number(result)));
}

void tst_XdgOpenShell::handsTheOwnersActivationTokenOn_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QStringList>("environment");
    QTest::newRow("a token") << "sway/42" << QStringList{"XDG_ACTIVATION_TOKEN=sway/42"};
    // Without a token the launcher must get no entry at all, not a variable with an empty value.
    QTest::newRow("none to be had") << QString() << QStringList();
}

void tst_XdgOpenShell::handsTheOwnersActivationTokenOn()
{
    QFETCH(QString, token);
    QFETCH(QStringList, environment);
    // A made-up address with no window behind it; it serves only to be compared and must never be
    // dereferenced.
    auto* const owner = reinterpret_cast<platform::Window*>(0x1000);
    std::vector<platform::Window*> askedFor;
    // Starts with a marker so that the empty list expected in the second row can come only from a
    // call to the launcher.
    QStringList given{"not called"};
    platform::XdgOpenShell shell(
        [&](const QString&, const QStringList&, const QStringList& entries) {
            given = entries;
            return platform::BoundedLaunch::Outcome::kSucceeded;
        },
        [&](platform::Window* window) {
            askedFor.push_back(window);
            return token;
        });

    platform::ShellRequest request;
    request.owner = owner;
    request.verb = "open";
    request.file = "https://ostrelle.example/torpora/";
    QVERIFY(shell.execute(request) > 32);
    // Comparing the whole list also checks the count: the token is asked for exactly once, and for
    // the request's own owner.
    QCOMPARE(askedFor, std::vector<platform::Window*>{owner});
    QCOMPARE(given, environment);
}

QTEST_MAIN(tst_XdgOpenShell)
#include "tst_xdgopenshell.moc"
