/*
 * Lays out scratch installations and checks which file OpenHelpFile hands to the shell and what
 * the user is told when nothing opens. A fixture names the program, points the fake executable
 * path into a temporary root and moves the process to a chosen directory; the test then creates
 * help files, calls OpenHelpFile and reads the recorded requests and alerts. The document is
 * expected beside the executable first, then in the installed data directory, with the web page as
 * the last resort. The current directory belongs to the whole process, so the fixture restores it
 * when destroyed.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/DialogWindow.h"
#include "platform/ShellApi.h"
#include "platform/fake/FakePlatform.h"
#include "res/resource.h"
#include "tests/about/ShellByKind.h"
#include "ui/HelpLauncher.h"

namespace {

// The program installed under a scratch root and started from one of its
// directories, with the fake shell answering every request with shellResult.
struct HelpFixture {
    platform::fake::FakePlatform platform;
    CWinApp app;
    QTemporaryDir root;
    // Read by the member initialiser, so before the constructor body changes the directory; the
    // destructor needs the old value.
    QString previousDirectory = QDir::currentPath();

    // Both paths are relative to the scratch root. Only the path of the executable is reported; no
    // file is created for it.
    HelpFixture(const QString& appName, const QString& executable, const QString& currentDirectory)
    {
        app.SetStartup(appName.toStdString(), {});
        platform.executable.filePath = path(executable).toStdString();
        // The directory has to exist first, since setCurrent fails on a missing one and leaves the
        // process where it was.
        QDir().mkpath(path(currentDirectory));
        QDir::setCurrent(path(currentDirectory));
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // scratch tree by the time QTemporaryDir removes it.
    ~HelpFixture() { QDir::setCurrent(previousDirectory); }

    QString path(const QString& relative) const { return root.filePath(relative); }

    // Leaves an empty file, with its parent directories made as needed. Empty is enough, because
    // the tests compare paths and not contents.
    void createFile(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
};

// One arg call replaces both places marked %1: "Sleepy" gives "Sleepy Help.Doc" and "Sleepy.Exe".
QString helpFailure(const QString& appName)
{
    return QStringLiteral(
               "The help file failed to open.\n\nPlease ensure the file \"%1 Help.Doc\" is\n"
               "in the same directory as \"%1.Exe\".")
        .arg(appName);
}

}  // namespace

class tst_HelpLauncher final : public QObject {
    Q_OBJECT

private slots:
    void opensTheDocument_data();
    void opensTheDocument();
    void tellsWhenItCannot_data();
    void tellsWhenItCannot();
    void fallsBackToTheWebPage_data();
    void fallsBackToTheWebPage();
    void opensOnBehalfOfItsOwner();
};

void tst_HelpLauncher::opensTheDocument_data()
{
    // clang-format off
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened");

    // The files column is what exists and the opened column the one expected to be chosen, both
    // relative to the scratch root.
    QTest::newRow("beside the executable")
        << "Torpora" << "app/Torpora" << QStringList{"app/Torpora Help.Doc"} << "app/Torpora Help.Doc";
    // The data directory is found from the place of the executable, usr/bin leading to usr/share,
    // which is why a scratch root can stand for the real one.
    QTest::newRow("installed data")
        << "Torpora" << "usr/bin/Torpora" << QStringList{"usr/share/torpora/Torpora Help.Doc"}
        << "usr/share/torpora/Torpora Help.Doc";
    QTest::newRow("beside the executable before the installed one")
        << "Torpora" << "usr/bin/Torpora"
        << QStringList{"usr/bin/Torpora Help.Doc", "usr/share/torpora/Torpora Help.Doc"}
        << "usr/bin/Torpora Help.Doc";
    // The document with the old name is a decoy: the file looked for follows the program's present
    // name.
    QTest::newRow("renamed executable, its own name")
        << "Sleepy" << "app/Sleepy" << QStringList{"app/Torpora Help.Doc", "app/Sleepy Help.Doc"}
        << "app/Sleepy Help.Doc";
    // Only the file name follows the renamed program; the data directory keeps its name.
    QTest::newRow("renamed installed executable")
        << "Sleepy" << "usr/bin/Sleepy" << QStringList{"usr/share/torpora/Sleepy Help.Doc"}
        << "usr/share/torpora/Sleepy Help.Doc";
    // Blanks and quotes must arrive as they are, neither escaped nor quoted, since the whole path
    // is compared.
    QTest::newRow("blanks and quotes in the directory")
        << "Torpora" << "my \"apps\" it's/Torpora" << QStringList{"my \"apps\" it's/Torpora Help.Doc"}
        << "my \"apps\" it's/Torpora Help.Doc";
    // clang-format on
}

void tst_HelpLauncher::opensTheDocument()
{
    QFETCH(QString, appName);
    QFETCH(QString, executable);
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    // The process sits in an unrelated directory, so finding the document cannot depend on where
    // the program was started.
    HelpFixture fixture(appName, executable, "elsewhere");
    for (const QString& file : files)
        fixture.createFile(file);

    OpenHelpFile(nullptr);

    QCOMPARE(fixture.platform.alerts.events.size(), size_t{0});
    QCOMPARE(fixture.platform.shell.requests.size(), size_t{1});
    const platform::ShellRequest& request = fixture.platform.shell.requests.front();
    QCOMPARE(QString::fromStdString(request.file), fixture.path(opened));
    QCOMPARE(request.verb, std::string("open"));
    QCOMPARE(request.parameters, std::string());
    QCOMPARE(request.directory, std::string());
    QCOMPARE(request.showCommand, SW_SHOWNORMAL);
    QCOMPARE(request.owner, nullptr);
}

void tst_HelpLauncher::tellsWhenItCannot_data()
{
    QTest::addColumn<QString>("appName");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("shellResult");
    QTest::addColumn<bool>("asksTheShell");

    // The document exists only where the process was started, which is not searched. The shell
    // would answer 42, a success, but must not be asked at all.
    QTest::newRow("only in the current directory")
        << "Torpora" << QStringList{"elsewhere/Torpora Help.Doc"} << 42 << false;
    // Two decoys: the right directory with the wrong name, and the right name in the wrong
    // directory.
    QTest::newRow("renamed, only the old name beside it")
        << "Sleepy" << QStringList{"app/Torpora Help.Doc", "elsewhere/Sleepy Help.Doc"} << 42 << false;
    // 32 is the highest result that still means failure. The document is found here, so the shell
    // is asked once before the user is told.
    QTest::newRow("shell fails at 32") << "Torpora" << QStringList{"app/Torpora Help.Doc"} << 32 << true;
    QTest::newRow("shell fails at 0") << "Torpora" << QStringList{"app/Torpora Help.Doc"} << 0 << true;
}

void tst_HelpLauncher::tellsWhenItCannot()
{
    QFETCH(QString, appName);
    QFETCH(QStringList, files);
    QFETCH(int, shellResult);
    QFETCH(bool, asksTheShell);
    HelpFixture fixture(appName, "app/" + appName, "elsewhere");
    for (const QString& file : files)
        fixture.createFile(file);
    fixture.platform.shell.result = shellResult;

    OpenHelpFile(nullptr);

    // The flag serves as the expected number of requests: false is 0, true is 1.
    QCOMPARE(fixture.platform.shell.requests.size(), static_cast<size_t>(asksTheShell));
    using Kind = platform::fake::FakeAlerts::Event::Kind;
    const auto& events = fixture.platform.alerts.events;
    QCOMPARE(events.size(), size_t{2});
    QCOMPARE(events[0].kind, Kind::kBeep);
    QCOMPARE(events[0].type, MB_ICONEXCLAMATION);
    QCOMPARE(events[1].kind, Kind::kBox);
    QCOMPARE(QString::fromStdString(events[1].text), helpFailure(appName));
    QCOMPARE(events[1].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // The box carries the program's present name as its caption, so a renamed program speaks under
    // its own name.
    QCOMPARE(QString::fromStdString(events[1].caption), appName);
}

void tst_HelpLauncher::fallsBackToTheWebPage_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("opensEndings");
    QTest::addColumn<QStringList>("asked");  // the files handed to the shell, in order
    QTest::addColumn<bool>("alerts");

    const QString document = "usr/share/torpora/Torpora Help.Doc";
    const QString page = "usr/share/torpora/Torpora Help.html";
    // Both kinds would open, yet only the document is asked for: the page is not tried once the
    // document has opened.
    QTest::newRow("the document opens") << QStringList{document, page} << QStringList{".Doc", ".html"}
                                        << QStringList{document} << false;
    // ShellByKind answers 31 for the document, a failure, and then 42 for the page, which makes
    // two requests and no alert.
    QTest::newRow("nothing for the document, a browser") << QStringList{document, page} << QStringList{".html"}
                                                         << QStringList{document, page} << false;
    QTest::newRow("only the page installed") << QStringList{page} << QStringList{".Doc", ".html"}
                                             << QStringList{page} << false;
    QTest::newRow("neither opens") << QStringList{document, page} << QStringList{}
                                   << QStringList{document, page} << true;
    // The browser is of no use without a page to show, so the alert follows a single request.
    QTest::newRow("nothing for the document, no page") << QStringList{document} << QStringList{".html"}
                                                       << QStringList{document} << true;
    // clang-format on
}

void tst_HelpLauncher::fallsBackToTheWebPage()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, opensEndings);
    QFETCH(QStringList, asked);
    QFETCH(bool, alerts);
    HelpFixture fixture("Torpora", "usr/bin/Torpora", "elsewhere");
    for (const QString& file : files)
        fixture.createFile(file);
    ShellByKind desktop(opensEndings);
    // The fake shell still records each request for the loop below, while the answer now depends
    // on the ending of the file.
    fixture.platform.shell.handOnTo = &desktop;

    OpenHelpFile(nullptr);

    QStringList handedOn;
    for (const platform::ShellRequest& request : fixture.platform.shell.requests)
        handedOn << QString::fromStdString(request.file);
    QStringList expected;
    for (const QString& file : asked)
        expected << fixture.path(file);
    // Comparing whole lists checks the number of requests and their order at once.
    QCOMPARE(handedOn, expected);
    const auto boxes = fixture.platform.alerts.boxes();
    QCOMPARE(boxes.size(), static_cast<size_t>(alerts));
    // The size check above makes sure there is a box before front is used.
    if (alerts)
        QCOMPARE(QString::fromStdString(boxes.front().text), helpFailure("Torpora"));
}

void tst_HelpLauncher::opensOnBehalfOfItsOwner()
{
    HelpFixture fixture("Torpora", "app/Torpora", "app");
    fixture.createFile("app/Torpora Help.Doc");
    CDialog owner(IDD_ABOUTBOX);
    HWND ownerWindow = nullptr;
    // The owner has a window only while it runs, so the help is opened from inside its modal loop.
    fixture.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        ownerWindow = &session.window();
        OpenHelpFile(&owner);
        // Ends the modal run; DoModal below returns only after that.
        owner.EndDialog(IDOK);
    };

    owner.DoModal();

    QCOMPARE(fixture.platform.shell.requests.size(), size_t{1});
    // Without this, two null handles would compare equal below and a request with no owner would
    // pass.
    QVERIFY(ownerWindow);
    QCOMPARE(fixture.platform.shell.requests.front().owner, ownerWindow);
}

QTEST_MAIN(tst_HelpLauncher)
#include "tst_helplauncher.moc"
