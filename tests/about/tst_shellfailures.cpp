#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeUser.h"
#include "platform/linux/shell/XdgOpenShell.h"
#include "res/resource.h"
#include "tests/shell/StandInOpener.h"
#include "ui/AboutDlg.h"
#include "ui/HelpLauncher.h"

using platform::fake::FakeUser;

// Help, "WWW:" and "E-mail:" through the real shell, with an xdg-open that runs
// and ends with the status each case gives.
class tst_ShellFailures final : public QObject {
    Q_OBJECT

private slots:
    void openerStatusIsTheShellsAnswer_data();
    void openerStatusIsTheShellsAnswer();
};

void tst_ShellFailures::openerStatusIsTheShellsAnswer_data()
{
    // clang-format off
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("openerStatus");
    QTest::addColumn<QString>("alert");  // empty: none

    const QString helpFailed = "The help file failed to open.\n\nPlease ensure the file \"Torpora Help.Doc\" is\n"
                               "in the same directory as \"Torpora.Exe\".";
    const QString webFailed = "Failed to open the web address.\n\nPlease ensure that you have a\nweb browser installed.";
    const QString mailFailed =
        "Failed to open the e-mail address.\n\nPlease ensure that you have an\ne-mail program installed.";
    // Three actions times three statuses give nine rows. Both nonzero statuses expect the same
    // text, so the message depends on the action and not on the kind of failure.
    for (const auto& [action, failure] :
         {std::pair{QString("Help"), helpFailed}, {QString("WWW:"), webFailed}, {QString("E-mail:"), mailFailed}}) {
        QTest::addRow("%s, opened", qPrintable(action)) << action << 0 << QString();
        QTest::addRow("%s, no application (4)", qPrintable(action)) << action << 4 << failure;
        QTest::addRow("%s, no tool (3)", qPrintable(action)) << action << 3 << failure;
    }
    // clang-format on
}

void tst_ShellFailures::openerStatusIsTheShellsAnswer()
{
    QFETCH(QString, action);
    QFETCH(int, openerStatus);
    QFETCH(QString, alert);

    StandInOpener opener(openerStatus);
    platform::fake::FakePlatform platform;
    platform::XdgOpenShell shell;
    // The fake keeps its list of requests and hands them on, so the test can count them while the
    // opener still runs.
    platform.shell.handOnTo = &shell;
    CWinApp app;
    app.SetStartup("Torpora", {});
    // An empty help file is put in the directory that the executable path names below. The file
    // thus exists in the Help rows too, and only the opener's status differs between them.
    QTemporaryDir installation;
    QFile help(installation.filePath("Torpora Help.Doc"));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    platform.executable.filePath = installation.filePath("Torpora").toStdString();

    if (action == "Help") {
        OpenHelpFile(nullptr);
    } else {
        CString strTitle;
        strTitle.LoadString(IDS_ABOUT_TITLE);
        CAboutDlg about(strTitle, nullptr);
        platform.eventLoop.onModal = [&](platform::ModalSession& session) {
            FakeUser::click(session.window(), action == "WWW:" ? IDC_WEB_BUTTON : IDC_EMAIL_BUTTON);
            // OK ends the About box after the button's request has been made, which lets DoModal
            // return.
            FakeUser::click(session.window(), IDOK);
        };
        about.DoModal();
    }

    // One request even when the opener fails: a failure is reported, not tried again.
    QCOMPARE(platform.shell.requests.size(), size_t{1});
    // The beep first, then the message, both with the exclamation icon.
    QStringList shown;
    // Flattening the events to strings lets one comparison cover their number, order, icon and
    // text.
    for (const auto& event : platform.alerts.events)
        shown << (event.kind == platform::fake::FakeAlerts::Event::Kind::kBeep
                      ? QStringLiteral("beep %1").arg(event.type)
                      : QStringLiteral("box %1 %2")
                            .arg(event.type & MB_ICONMASK)
                            .arg(QString::fromStdString(event.text)));
    const QStringList expected{QStringLiteral("beep %1").arg(MB_ICONEXCLAMATION),
                               QStringLiteral("box %1 %2").arg(MB_ICONEXCLAMATION).arg(alert)};
    // With status 0 the list must be empty, so a beep without a message would fail as well.
    QCOMPARE(shown, alert.isEmpty() ? QStringList() : expected);
}

QTEST_MAIN(tst_ShellFailures)
#include "tst_shellfailures.moc"
