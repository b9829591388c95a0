#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ModuleFileOverride.h"
#include "platform/fake/FakePlatform.h"
#include "ui/HelpLauncher.h"

namespace {

struct Run {
    bool finished;
    int exitCode;
    QByteArray output;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(100000);
    return {finished && process.exitStatus() == QProcess::NormalExit, process.exitCode(), process.readAll()};
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The Debian package built from this build tree, unpacked into a scratch root.
class tst_Package : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void declaresItselfAndItsDependencies();
    void installsItsFiles_data();
    void installsItsFiles();
    void installedProgramFindsItsHelp();

private:
    QTemporaryDir m_scratch;
    QString m_package;
    QString m_root;
    QString m_dpkgDeb;
};

void tst_Package::initTestCase()
{
    m_dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
    if (m_dpkgDeb.isEmpty() || QStandardPaths::findExecutable("dpkg-shlibdeps").isEmpty())
        QSKIP("dpkg-deb or dpkg-shlibdeps (dpkg-dev) is not installed");
    if (!QFileInfo(TORPORA_CPACK_COMMAND).isExecutable())
        QSKIP("cpack is not installed");

    const QString output = m_scratch.filePath("out");
    const Run pack = run(TORPORA_CPACK_COMMAND,
                         {"-G", "DEB", "--config", TORPORA_BINARY_DIR "/CPackConfig.cmake", "-B", output});
    QVERIFY2(pack.finished && pack.exitCode == 0, pack.output.constData());
    const QStringList packages = QDir(output).entryList({"*.deb"}, QDir::Files);
    QCOMPARE(packages.size(), 1);
    m_package = QDir(output).filePath(packages.front());

    m_root = m_scratch.filePath("root");
    const Run unpack = run(m_dpkgDeb, {"-x", m_package, m_root});
    QVERIFY2(unpack.finished && unpack.exitCode == 0, unpack.output.constData());
}

void tst_Package::declaresItselfAndItsDependencies()
{
    const Run fields = run(m_dpkgDeb, {"-f", m_package, "Package", "Version", "Depends"});
    QVERIFY2(fields.finished && fields.exitCode == 0, fields.output.constData());
    const QString text = QString::fromUtf8(fields.output);

    QVERIFY2(text.contains("Package: torpora\n"), qPrintable(text));
    QVERIFY2(text.contains("Version: 1.07\n"), qPrintable(text));
    for (const char* library : {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6"})
        QVERIFY2(text.contains(QString(library) + " ("), qPrintable(text + " lacks " + library));
}

void tst_Package::installsItsFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("pictureSize");

    QTest::newRow("program") << "usr/bin/Torpora" << QSize();
    QTest::newRow("desktop entry") << "usr/share/applications/torpora.desktop" << QSize();
    QTest::newRow("icon 16") << "usr/share/icons/hicolor/16x16/apps/torpora.png" << QSize(16, 16);
    QTest::newRow("icon 32") << "usr/share/icons/hicolor/32x32/apps/torpora.png" << QSize(32, 32);
}

void tst_Package::installsItsFiles()
{
    QFETCH(QString, path);
    QFETCH(QSize, pictureSize);
    const QFileInfo installed(QDir(m_root).filePath(path));

    QVERIFY2(installed.isFile(), qPrintable(installed.filePath()));
    if (path.startsWith("usr/bin/"))
        QVERIFY(installed.isExecutable());
    if (pictureSize.isValid())
        QCOMPARE(QImage(installed.filePath()).size(), pictureSize);
    if (path.endsWith(".desktop")) {
        const QByteArray entry = contentOf(installed.filePath());
        QVERIFY(entry.startsWith("[Desktop Entry]\n"));
        for (const char* line : {"\nType=Application\n", "\nExec=Torpora\n", "\nIcon=torpora\n", "\nCategories=System;Utility;\n"})
            QVERIFY2(entry.contains(line), line);
    }
}

void tst_Package::installedProgramFindsItsHelp()
{
    platform::fake::FakePlatform platform;
    CWinApp app;
    app.SetStartup("Torpora", {});
    platform::ModuleFileOverride module(QDir(m_root).filePath("usr/bin/Torpora").toStdString());

    OpenHelpFile(nullptr);

    QVERIFY(platform.alerts.events.empty());
    QCOMPARE(platform.shell.requests.size(), size_t{1});
    const QString opened = QString::fromStdString(platform.shell.requests.front().file);
    QCOMPARE(opened, QDir(m_root).filePath("usr/share/doc/Torpora/Torpora Help.Doc"));
    QCOMPARE(contentOf(opened), contentOf(TORPORA_HELP_SOURCE));
}

QTEST_MAIN(tst_Package)
#include "tst_package.moc"
