/*
 * Builds the Debian package with CPack, unpacks it into a scratch directory and checks its control
 * fields, files, menu and metadata entries, icons and help lookup. initTestCase runs first and
 * sets the paths of the package and the unpacked root, which the other tests share; if it skips or
 * fails, Qt Test runs none of them. Outside tools are started through run, and a tool that is not
 * installed leads to a skip, not a failure. Nothing is installed on the system itself.
 */
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/fake/FakePlatform.h"
#include "platform/qt/QtGuiServices.h"
#include "tests/about/ShellByKind.h"
#include "ui/HelpLauncher.h"

namespace {

// The exit code counts only when finished is true, so callers test finished first.
struct Run {
    bool finished;
    int exitCode;
    QByteArray output;
};

// Error output is merged in by default, so that a failed check can print the tool's own message.
Run run(const QString& program, const QStringList& arguments,
        QProcess::ProcessChannelMode channels = QProcess::MergedChannels)
{
    QProcess process;
    process.setProcessChannelMode(channels);
    process.start(program, arguments);
    // Waits up to 100 seconds. The result is false both on a timeout and when the program could
    // not be started; a process still running is killed when the QProcess is destroyed.
    const bool finished = process.waitForFinished(100000);
    return {finished && process.exitStatus() == QProcess::NormalExit, process.exitCode(), process.readAll()};
}

// A file that cannot be opened reads as empty, so a search for a line in it fails the test.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mean difference of two pictures of the same size, 0 to 1 over all channels.
double meanDifference(const QImage& first, const QImage& second)
{
    // One common format of four bytes per pixel lets the loop below compare byte by byte, whatever
    // format the files were stored in.
    const QImage a = first.convertToFormat(QImage::Format_RGBA8888);
    const QImage b = second.convertToFormat(QImage::Format_RGBA8888);
    // Pictures that cannot be compared count as wholly different. This also covers two unreadable
    // files, whose equal empty sizes would otherwise lead to a division by zero.
    if (a.size() != b.size() || a.isNull())
        return 1;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x)
            sum += qAbs(a.constScanLine(y)[x] - b.constScanLine(y)[x]);
    // If one channel of four differs by 255 in every pixel, the result is 255 / (255 * 4) = 0.25.
    // The factor 255.0 comes first, so the whole product is computed in floating point.
    return sum / (255.0 * 4 * a.width() * a.height());
}

const char* const kIconTheme = "usr/share/icons/hicolor/";

}  // namespace

// The Debian package built from this build tree, unpacked into a scratch root.
class tst_Package final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void declaresItselfAndItsDependencies();
    void installsItsFiles_data();
    void installsItsFiles();
    void passesLintian();
    void desktopEntryIsValid();
    void metainfoIsValid();
    void scalableIconIsTheSameDesign();
    void windowsBelongToTheDesktopEntry();
    void installedProgramOpensItsHelp_data();
    void installedProgramOpensItsHelp();

private:
    // Holds the package and the unpacked tree for the whole run and removes them with the test
    // object.
    QTemporaryDir m_scratch;
    QString m_package;
    QString m_root;
    QString m_dpkgDeb;
};

void tst_Package::initTestCase()
{
    // dpkg-shlibdeps is not started from here; it is the tool CPack's DEB generator uses to work
    // out library dependencies, so it is looked for before packing.
    m_dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
    if (m_dpkgDeb.isEmpty() || QStandardPaths::findExecutable("dpkg-shlibdeps").isEmpty())
        QSKIP("missing package: dpkg-dev (dpkg-deb, dpkg-shlibdeps; scripts/install-deps.sh installs it)");
    if (!QFileInfo(TORPORA_CPACK_COMMAND).isExecutable())
        QSKIP("missing package: cmake (cpack; scripts/install-deps.sh installs it)");

    // A directory used for nothing else, so the search below can find only the package of this
    // run.
    const QString output = m_scratch.filePath("out");
    const Run pack =
        run(TORPORA_CPACK_COMMAND, {"-G", "DEB", "--config", TORPORA_BINARY_DIR "/CPackConfig.cmake", "-B", output});
    QVERIFY2(pack.finished && pack.exitCode == 0, pack.output.constData());
    const QStringList packages = QDir(output).entryList({"*.deb"}, QDir::Files);
    // Exactly one package is expected, which lets the test take its file name as found and not
    // predict it.
    QCOMPARE(packages.size(), 1);
    m_package = QDir(output).filePath(packages.front());

    m_root = m_scratch.filePath("root");
    // The -x option only extracts the files: it needs no root rights, runs no maintainer scripts
    // and leaves the system's package database alone.
    const Run unpack = run(m_dpkgDeb, {"-x", m_package, m_root});
    QVERIFY2(unpack.finished && unpack.exitCode == 0, unpack.output.constData());
}

void tst_Package::declaresItselfAndItsDependencies()
{
    // Asked for several fields, dpkg-deb prints each with its name in front, and the searches
    // below rely on that.
    const Run fields = run(m_dpkgDeb, {"-f", m_package, "Package", "Version", "Depends", "Recommends", "Suggests"});
    QVERIFY2(fields.finished && fields.exitCode == 0, fields.output.constData());
    const QString text = QString::fromUtf8(fields.output);

    QVERIFY2(text.contains("Package: torpora\n"), qPrintable(text));
    QVERIFY2(text.contains("Version: 1.07\n"), qPrintable(text));
    // The blank and bracket after the name demand a version bound and a complete name:
    // "libqt6core6 (" does not match a longer name that merely begins the same way.
    for (const char* library : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6"})
        QVERIFY2(text.contains(QString(library) + " ("), qPrintable(text + " lacks " + library));
    // Built against a private header of Qt: tied to that Qt.
    QVERIFY2(text.contains(QStringLiteral("qt6-base-abi (= %1)").arg(qVersion())), qPrintable(text));
    // What the program uses when it is there: UPower, logind from either init
    // system, xdg-open, the dialogs' font and the text agent that asks for a
    // password on a terminal.
    const QStringList recommends = text.section("Recommends: ", 1).section('\n', 0, 0).split(", ");
    // The field was cut out at its line end and split at the commas, so entries are compared
    // whole. "default-logind | logind" is a single entry that offers an alternative.
    for (const char* package : {"upower", "default-logind | logind", "xdg-utils", "fonts-liberation2", "polkitd"})
        QVERIFY2(recommends.contains(package), qPrintable(text + " lacks " + package));
    // Native Wayland brings Qt Quick, and Xwayland serves a Wayland session as well.
    QVERIFY2(!recommends.contains("qt6-wayland"), qPrintable(text));
    // The whole field is compared, so a further suggestion would fail the test too.
    QCOMPARE(text.section("Suggests: ", 1).section('\n', 0, 0), QString("qt6-wayland"));
}

void tst_Package::installsItsFiles_data()
{
    // clang-format off
    QTest::addColumn<QString>("path");
    // Empty for a file that need not be a link.
    QTest::addColumn<QString>("linkTarget");
    // A default QSize is invalid, which marks the rows that are not checked as pictures.
    QTest::addColumn<QSize>("pictureSize");

    QTest::newRow("program") << "usr/bin/Torpora" << QString() << QSize();
    QTest::newRow("lowercase command") << "usr/bin/torpora" << "Torpora" << QSize();
    // The module directory is supplied by the build as a string macro, joined to its neighbours by
    // literal concatenation.
    QTest::newRow("window module") << "usr/" TORPORA_GUI_MODULE_DIR "/libtorpora-gui.so" << QString() << QSize();
    QTest::newRow("manual page") << "usr/share/man/man1/Torpora.1.gz" << QString() << QSize();
    QTest::newRow("lowercase manual page") << "usr/share/man/man1/torpora.1.gz" << "Torpora.1.gz" << QSize();
    QTest::newRow("copyright") << "usr/share/doc/torpora/copyright" << QString() << QSize();
    QTest::newRow("changelog") << "usr/share/doc/torpora/changelog.gz" << QString() << QSize();
    QTest::newRow("help document") << "usr/share/torpora/Torpora Help.Doc" << QString() << QSize();
    QTest::newRow("help page") << "usr/share/torpora/Torpora Help.html" << QString() << QSize();
    QTest::newRow("desktop entry") << "usr/share/applications/torpora.desktop" << QString() << QSize();
    QTest::newRow("metainfo") << "usr/share/metainfo/example.ostrelle.torpora.metainfo.xml" << QString() << QSize();
    // Each size gives its own directory and the expected picture size: 16 becomes "16x16" and
    // QSize(16, 16).
    for (const int size : {16, 32, 48, 64, 128}) {
        const QString directory = QStringLiteral("%1x%1").arg(size);
        QTest::newRow(qPrintable("icon " + directory))
            << kIconTheme + directory + "/apps/torpora.png" << QString() << QSize(size, size);
    }
    // The conversion to QString is needed, because two plain character pointers cannot be added.
    QTest::newRow("scalable icon") << QString(kIconTheme) + "scalable/apps/torpora.svg" << QString() << QSize();
    // clang-format on
}

void tst_Package::installsItsFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, linkTarget);
    QFETCH(QSize, pictureSize);
    const QFileInfo installed(QDir(m_root).filePath(path));

    // isFile follows links, so a link whose target is not in the package fails here already.
    QVERIFY2(installed.isFile(), qPrintable(installed.filePath()));
    if (!linkTarget.isEmpty()) {
        QVERIFY(installed.isSymLink());
        // symLinkTarget returns an absolute path, so the expected name is first resolved against
        // the directory of the link.
        QCOMPARE(installed.symLinkTarget(), installed.dir().filePath(linkTarget));
    }
    if (path.startsWith("usr/bin/"))
        QVERIFY(installed.isExecutable());
    // An unreadable picture has size 0 by 0 and fails the comparison.
    if (pictureSize.isValid())
        QCOMPARE(QImage(installed.filePath()).size(), pictureSize);
}

void tst_Package::passesLintian()
{
    const QString lintian = QStandardPaths::findExecutable("lintian");
    if (lintian.isEmpty())
        QSKIP("missing package: lintian (scripts/install-deps.sh installs it)");
    // Error output is kept apart, so that the text holds the report alone and the line prefixes
    // below can be relied on.
    const Run check = run(lintian, {"-EvIL", "+pedantic", m_package}, QProcess::SeparateChannels);
    QVERIFY2(check.finished, "lintian did not finish");
    // Errors and warnings, and the notes that say the binary was not built and
    // stripped the Debian way; a sanitizer build has its own flags.
    QStringList complaints;
    // Lesser notes are asked for but tolerated, apart from those named here; notes on hardening
    // count only in a build that sets TORPORA_HARDENED.
    for (const QString& line : QString::fromUtf8(check.output).split('\n'))
        if (line.startsWith("E: ") || line.startsWith("W: ") || line.contains(": binary-has-unneeded-section")
            || (TORPORA_HARDENED && line.contains(": hardening-")))
            complaints << line;
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join('\n')));
    // Checked after the complaints, so that a failure shows the offending lines before a bare
    // number.
    QCOMPARE(check.exitCode, 0);
}

void tst_Package::desktopEntryIsValid()
{
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        QSKIP("missing package: desktop-file-utils (desktop-file-validate; scripts/install-deps.sh installs it)");
    const QString path = QDir(m_root).filePath("usr/share/applications/torpora.desktop");
    const Run check = run(validator, {path});
    // The output must be empty as well, so a mere remark fails the test even with exit code 0.
    QVERIFY2(check.finished && check.exitCode == 0 && check.output.isEmpty(), check.output.constData());

    // Menus file a program under its one main category; the action runs it unattended.
    const QByteArray entry = contentOf(path);
    // The line breaks at both ends pin whole lines: "Categories=Utility;System;" would not match.
    // The last text also fixes the order of the lines within the action's group.
    for (const char* line : {"\nCategories=Utility;\n", "\nActions=suspend-now;\n",
                             "\n[Desktop Action suspend-now]\nName=Suspend now\nExec=Torpora /run\n"})
        QVERIFY2(entry.contains(line), line);
}

void tst_Package::metainfoIsValid()
{
    const QString appstreamcli = QStandardPaths::findExecutable("appstreamcli");
    if (appstreamcli.isEmpty())
        QSKIP("missing package: appstream (appstreamcli; scripts/install-deps.sh installs it)");
    const QString path = QDir(m_root).filePath("usr/share/metainfo/example.ostrelle.torpora.metainfo.xml");
    // Without network access the result depends on the file alone, not on whether its links can be
    // reached.
    const Run check = run(appstreamcli, {"validate", "--no-net", "--pedantic", path});
    QVERIFY2(check.finished && check.exitCode == 0, check.output.constData());

    const QByteArray metainfo = contentOf(path);
    // Elements that end without a closing bracket are left open on purpose, since further
    // attributes may follow.
    for (const char* element :
         {"<id>example.ostrelle.torpora</id>", "<launchable type=\"desktop-id\">torpora.desktop</launchable>",
          "<release version=\"1.07\"", "<content_rating type=\"oars-1.1\"/>", "<screenshot "})
        QVERIFY2(metainfo.contains(element), element);
}

void tst_Package::scalableIconIsTheSameDesign()
{
    // Rendered as the desktops render it, the SVG is the 128-pixel icon.
    const QString renderer = QStandardPaths::findExecutable("rsvg-convert");
    if (renderer.isEmpty())
        QSKIP("missing package: librsvg2-bin (rsvg-convert; scripts/install-deps.sh installs it)");
    const QString rendered = m_scratch.filePath("scalable-128.png");
    // Rendered at exactly 128 by 128, because meanDifference returns 1 for pictures of unequal
    // size.
    const Run render = run(renderer,
                           {"-w", "128", "-h", "128", "-o", rendered,
                            QDir(m_root).filePath(QString(kIconTheme) + "scalable/apps/torpora.svg")});
    QVERIFY2(render.finished && render.exitCode == 0, render.output.constData());

    const double difference = meanDifference(
        QImage(rendered), QImage(QDir(m_root).filePath(QString(kIconTheme) + "128x128/apps/torpora.png")));
    // The limit of 0.01 is an average of about 2.5 steps out of 255 per channel, which leaves room
    // for small differences in edge smoothing.
    QVERIFY2(difference < 0.01, qPrintable(QString::number(difference)));
}

void tst_Package::windowsBelongToTheDesktopEntry()
{
    // Wayland compositors find a window's desktop entry by its app id, X desktops by
    // the class of its WM_CLASS, which Qt takes from the application's name.
    QCoreApplication::setApplicationName(QStringLiteral("Renamed"));
    // The application was given another name just before, so the checks below show that this call
    // sets the name itself and does not merely find it right.
    const platform::QtGuiServices services = platform::makeQtGuiServices();
    // This only cuts the file name off the path and does not look at the disk; installsItsFiles
    // checks that the entry exists.
    const QString entry = QFileInfo(QDir(m_root).filePath("usr/share/applications/torpora.desktop")).fileName();
    QCOMPARE(QGuiApplication::desktopFileName() + ".desktop", entry);
    QCOMPARE(QCoreApplication::applicationName() + ".desktop", entry);
}

void tst_Package::installedProgramOpensItsHelp_data()
{
    QTest::addColumn<QStringList>("desktopOpens");  // the endings it has an application for
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QByteArray>("startsWith");
    // The installed document must begin with the entire source document, while for the page the
    // doctype is enough.
    QTest::newRow("the document") << QStringList{".Doc", ".html"} << "Torpora Help.Doc"
                                  << contentOf(TORPORA_HELP_SOURCE);
    QTest::newRow("a browser only") << QStringList{".html"} << "Torpora Help.html" << QByteArray("<!DOCTYPE html>");
}

void tst_Package::installedProgramOpensItsHelp()
{
    QFETCH(QStringList, desktopOpens);
    QFETCH(QString, opened);
    QFETCH(QByteArray, startsWith);
    // Minimal and container images leave out the documentation.
    QVERIFY(QDir(QDir(m_root).filePath("usr/share/doc")).removeRecursively());
    platform::fake::FakePlatform platform;
    ShellByKind desktop(desktopOpens);
    // The fake shell goes on recording requests, while ShellByKind decides by the ending whether a
    // file opens.
    platform.shell.handOnTo = &desktop;
    CWinApp app;
    app.SetStartup("Torpora", {});
    // The lookup starts from this path, so it runs against the unpacked package and not against a
    // copy installed on the machine.
    platform.executable.filePath = QDir(m_root).filePath("usr/bin/Torpora").toStdString();

    OpenHelpFile(nullptr);

    QVERIFY(platform.alerts.events.empty());
    // The last request is the one that opened: with only a browser, the document is asked for
    // first and refused, and the page follows.
    const QString file = QString::fromStdString(platform.shell.requests.back().file);
    QCOMPARE(file, QDir(m_root).filePath("usr/share/torpora/" + opened));
    QVERIFY(contentOf(file).startsWith(startsWith));
}

QTEST_MAIN(tst_Package)
#include "tst_package.moc"
