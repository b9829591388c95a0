/*
 * Checks which command lines ask for a run without the dialog. One test records what
 * ParseCommandLine hands to ParseParam for each argument; the table test feeds argument lists to
 * CRunCommandLineInfo and reads its run flag. Both must give the app its arguments with SetStartup
 * before they parse.
 */
#include <QTest>
#include <clocale>

#include "app/RunCommandLineInfo.h"
#include "platform/fake/FakePlatform.h"

namespace {

// Records what the framework hands to ParseParam.
class RecordingInfo final : public CCommandLineInfo {
public:
    // Keeps the parameter and its two marks as one string and leaves out the base class's
    // handling. "-a" with more to follow becomes "a|flag", and a lone "-" at the end becomes
    // "|flag|last".
    void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast) override
    {
        m_calls << QStringLiteral("%1%2%3").arg(QString::fromUtf8(pszParam), bFlag ? "|flag" : "",
                                                bLast ? "|last" : "");
    }
    QStringList m_calls;
};

std::vector<std::string> toArguments(const QStringList& list)
{
    std::vector<std::string> arguments;
    for (const QString& argument : list)
        arguments.push_back(argument.toStdString());
    return arguments;
}

}  // namespace

class tst_RunCommandLine final : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, but after QTEST_MAIN has built the application object, which on
    // Unix takes the locale from the environment. The results then do not hang on the user's
    // locale.
    void initTestCase() { std::setlocale(LC_ALL, "C.UTF-8"); }
    void frameworkHandsOnEachArgument();
    void runSwitch_data();
    void runSwitch();
};

void tst_RunCommandLine::frameworkHandsOnEachArgument()
{
    platform::fake::FakePlatform platform;
    CWinApp app;
    app.SetStartup("Torpora", {"-a", "/b", "c", "", "-"});
    RecordingInfo info;
    app.ParseCommandLine(info);
    QCOMPARE(info.m_calls, (QStringList{"a|flag", "b|flag", "c", "", "|flag|last"}));
}

// The flag is expected only when the last argument is a single / or - followed by exactly "run",
// in ASCII letters of either case.
void tst_RunCommandLine::runSwitch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("run");

    QTest::newRow("none") << QStringList{} << 0;
    QTest::newRow("/run") << QStringList{"/run"} << 1;
    QTest::newRow("-run") << QStringList{"-run"} << 1;
    QTest::newRow("mixed case") << QStringList{"/RuN"} << 1;
    QTest::newRow("last of several") << QStringList{"x", "-y", "/run"} << 1;
    QTest::newRow("not last") << QStringList{"/run", "now"} << 0;
    QTest::newRow("without prefix") << QStringList{"run"} << 0;
    QTest::newRow("longer word") << QStringList{"/runs"} << 0;
    QTest::newRow("shorter word") << QStringList{"/ru"} << 0;
    QTest::newRow("double prefix") << QStringList{"--run"} << 0;
    QTest::newRow("non-ASCII letters") << QStringList{QString::fromUtf8("/rün")} << 0;
    QTest::newRow("non-ASCII after the switch") << QStringList{"/run", QString::fromUtf8("/ŔUN")} << 0;
    QTest::newRow("invalid bytes") << QStringList{QString::fromLatin1("/r\xfcn")} << 0;
}

void tst_RunCommandLine::runSwitch()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, run);

    platform::fake::FakePlatform platform;
    CWinApp app;
    std::vector<std::string> argv = toArguments(arguments);
    // The table cannot carry the lone byte FC: toStdString would write ü as the two bytes C3 BC.
    // The raw bytes, which are not valid UTF-8, are therefore put in here.
    if (QString(QTest::currentDataTag()) == "invalid bytes")
        argv = {
            std::string("/r\xfc"
                        "n")};
    app.SetStartup("Torpora", argv);
    CRunCommandLineInfo info;
    app.ParseCommandLine(info);
    QCOMPARE(info.m_bRun, run);
}

QTEST_MAIN(tst_RunCommandLine)
#include "tst_runcommandline.moc"
