/*
 * Runs the About box modally on a fake platform and checks what it shows, how it closes and what
 * its two buttons ask of the shell. A test builds a fixture, sets the fake shell's answer where it
 * matters and calls run, which hooks the event loop, lets the test act on the live window and then
 * closes it. What is seen inside the box is copied to locals and compared after run returns. Shell
 * requests and alerts stay recorded in the fixture's platform for the checks that follow.
 */
#include <QTest>
#include <QWidget>

#include "platform/ShellApi.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeUser.h"
#include "platform/qt/QtControlWindow.h"
#include "platform/qt/QtDialogWindow.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"

using platform::fake::FakeUser;

namespace {

// The expected addresses are spelled out here and not read from the dialog, so changing them there
// fails the tests until these follow.
const std::string kEmail = "torpora@ostrelle.example";
const std::string kWebAddress = "https://ostrelle.example/torpora/";

enum class Closing { kOkButton, kEscape, kCloseBox };

// The About box as the main dialog's "A&bout" runs it: string 9 as its title, no parent.
struct AboutFixture {
    // Members are destroyed in reverse order: the dialog goes first, while the application and the
    // platform still exist.
    platform::fake::FakePlatform platform;
    CWinApp app;
    CString strTitle;
    // Held by pointer because its title must be loaded first, which happens in the constructor
    // body.
    std::unique_ptr<CAboutDlg> dialog;

    AboutFixture()
    {
        app.SetStartup("Torpora", {});
        strTitle.LoadString(IDS_ABOUT_TITLE);
        dialog = std::make_unique<CAboutDlg>(strTitle, nullptr);
    }

    // Runs the box; act is called once it shows, then it is closed the given way.
    INT_PTR run(const std::function<void(platform::DialogWindow&)>& act, Closing closing)
    {
        // The hook refers to act and closing by reference, so it must not be called once run has
        // returned; a further run replaces it.
        platform.eventLoop.onModal = [&](platform::ModalSession& session) {
            platform::DialogWindow& window = session.window();
            act(window);
            // The action must leave the box open, or the closing below would not be what ended it.
            // A failed QVERIFY returns from this lambda only, not from the test function.
            QVERIFY(!session.ended());
            switch (closing) {
            case Closing::kOkButton:
                FakeUser::click(window, IDOK);
                break;
            case Closing::kEscape:
                FakeUser::pressEscape(window);
                break;
            case Closing::kCloseBox:
                FakeUser::closeWindow(window);
                break;
            }
        };
        return dialog->DoModal();
    }

    // The ID must belong to a control of this window, since the pointer is dereferenced at once.
    // The cast is to a reference, so a control of another kind throws std::bad_cast and does not
    // yield a null pointer.
    static QWidget* widgetOf(platform::DialogWindow& window, int controlId)
    {
        return dynamic_cast<platform::QtControlWindow&>(*window.child(controlId)).widget();
    }
};

}  // namespace

// A slot with a _data partner runs once per row and builds a new fixture each time, so no row sees
// the requests or alerts of another.
class tst_AboutDlg final : public QObject {
    Q_OBJECT

private slots:
    void showsTitleAndAddresses();
    void editsTakeNoTypingAndNoTab_data();
    void editsTakeNoTypingAndNoTab();
    void closesAlikeEveryWay_data();
    void closesAlikeEveryWay();
    void buttonsOpenTheAddresses_data();
    void buttonsOpenTheAddresses();
};

void tst_AboutDlg::showsTitleAndAddresses()
{
    AboutFixture fixture;
    std::string title, email, web;
    int focused = 0;
    fixture.run(
        [&](platform::DialogWindow& window) {
            title = FakeUser::text(window, IDC_TITLE);
            email = FakeUser::text(window, IDC_EMAIL);
            web = FakeUser::text(window, IDC_WEB_ADDRESS);
            focused = FakeUser::focusedControl(window);
        },
        Closing::kOkButton);

    QCOMPARE(title, std::string("Torpora v1.07"));
    QCOMPARE(email, kEmail);
    QCOMPARE(web, kWebAddress);
    // IDOK is the ID of the focused button here, not the result of the box.
    QCOMPARE(focused, IDOK);
}

void tst_AboutDlg::editsTakeNoTypingAndNoTab_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<std::string>("shown");
    QTest::newRow("e-mail") << IDC_EMAIL << kEmail;
    QTest::newRow("web address") << IDC_WEB_ADDRESS << kWebAddress;
}

void tst_AboutDlg::editsTakeNoTypingAndNoTab()
{
    QFETCH(int, edit);
    QFETCH(std::string, shown);
    AboutFixture fixture;
    std::string afterTyping;
    DWORD style = 0;
    // Starts as the very value the last check rejects, so that check passes only if the lambda has
    // stored the widget's real policy.
    Qt::FocusPolicy policy = Qt::TabFocus;
    fixture.run(
        [&](platform::DialogWindow& window) {
            QWidget* widget = AboutFixture::widgetOf(window, edit);
            // Focus is given by code, because the Tab key is not meant to reach these edits.
            widget->setFocus();
            QTest::keyClicks(widget, "typed");
            // Backspace is tried as well, since an edit could refuse letters and still let its
            // text be deleted.
            QTest::keyClick(widget, Qt::Key_Backspace);
            afterTyping = FakeUser::text(window, edit);
            style = window.child(edit)->style();
            policy = widget->focusPolicy();
        },
        Closing::kOkButton);

    QCOMPARE(afterTyping, shown);
    // Both layers must agree: the window style has no tab stop, and the Qt focus policy lacks the
    // Tab bit. Focus by mouse is still allowed, as Qt::ClickFocus (2) & Qt::TabFocus (1) is 0.
    QCOMPARE(style & WS_TABSTOP, DWORD{0});
    QVERIFY(!(policy & Qt::TabFocus));
}

void tst_AboutDlg::closesAlikeEveryWay_data()
{
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << Closing::kOkButton << IDOK;
    QTest::newRow("Escape") << Closing::kEscape << IDCANCEL;
    QTest::newRow("close box") << Closing::kCloseBox << IDCANCEL;
}

void tst_AboutDlg::closesAlikeEveryWay()
{
    QFETCH(Closing, closing);
    QFETCH(int, result);
    AboutFixture fixture;

    // A letter is typed before closing, so the member checks below also cover an attempted edit,
    // above all with OK, where dialogs usually copy their controls back.
    const INT_PTR ended = fixture.run(
        [](platform::DialogWindow& window) { QTest::keyClicks(AboutFixture::widgetOf(window, IDC_EMAIL), "x"); },
        closing);

    QCOMPARE(ended, INT_PTR{result});
    QCOMPARE(fixture.platform.eventLoop.modalRuns, std::vector<UINT>{IDD_ABOUTBOX});
    QCOMPARE(fixture.dialog->m_strEmail.str(), kEmail);
    QCOMPARE(fixture.dialog->m_strWebAddress.str(), kWebAddress);
    QCOMPARE(fixture.dialog->m_strTitle.str(), std::string("Torpora v1.07"));
    // Closing has no side effects: nothing is sent to the shell and no beep or box is recorded.
    QVERIFY(fixture.platform.shell.requests.empty());
    QVERIFY(fixture.platform.alerts.events.empty());
}

void tst_AboutDlg::buttonsOpenTheAddresses_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shellResult");
    QTest::addColumn<std::string>("file");
    QTest::addColumn<std::string>("alert");

    const std::string webFailed =
        "Failed to open the web address.\n\nPlease ensure that you have a\nweb browser installed.";
    const std::string mailFailed =
        "Failed to open the e-mail address.\n\nPlease ensure that you have an\ne-mail program installed.";
    // Shell results above 32 mean success, so the rows test both sides of the limit, 33 and 32,
    // besides a plain success and a lower error code. An empty last column means that no alert is
    // expected.
    QTest::newRow("WWW: opened") << IDC_WEB_BUTTON << 42 << kWebAddress << std::string();
    QTest::newRow("WWW: 33 is opened") << IDC_WEB_BUTTON << 33 << kWebAddress << std::string();
    QTest::newRow("WWW: 32 fails") << IDC_WEB_BUTTON << 32 << kWebAddress << webFailed;
    QTest::newRow("WWW: 0 fails") << IDC_WEB_BUTTON << 0 << kWebAddress << webFailed;
    // The blank after the colon is part of the expected text, as the request is compared exactly.
    QTest::newRow("E-mail: opened") << IDC_EMAIL_BUTTON << 42 << "mailto: " + kEmail << std::string();
    QTest::newRow("E-mail: 33 is opened") << IDC_EMAIL_BUTTON << 33 << "mailto: " + kEmail << std::string();
    QTest::newRow("E-mail: 32 fails") << IDC_EMAIL_BUTTON << 32 << "mailto: " + kEmail << mailFailed;
    QTest::newRow("E-mail: 2 fails") << IDC_EMAIL_BUTTON << 2 << "mailto: " + kEmail << mailFailed;
}

void tst_AboutDlg::buttonsOpenTheAddresses()
{
    QFETCH(int, button);
    QFETCH(int, shellResult);
    QFETCH(std::string, file);
    QFETCH(std::string, alert);
    AboutFixture fixture;
    // Has to be set before run, because the click that reaches the shell happens inside it.
    fixture.platform.shell.result = shellResult;
    HWND about = nullptr;

    fixture.run(
        [&](platform::DialogWindow& window) {
            // Kept to show that the request names this box as its owner. After run the pointer is
            // only compared, not dereferenced.
            about = &window;
            FakeUser::click(window, button);
        },
        Closing::kOkButton);

    // One click makes one request, even when the shell reports failure: there is no second try.
    QCOMPARE(fixture.platform.shell.requests.size(), size_t{1});
    const platform::ShellRequest& request = fixture.platform.shell.requests.front();
    QCOMPARE(request.file, file);
    QCOMPARE(request.verb, std::string("open"));
    QCOMPARE(request.parameters, std::string());
    QCOMPARE(request.directory, std::string());
    QCOMPARE(request.showCommand, SW_SHOWNORMAL);
    QCOMPARE(request.owner, about);

    using Kind = platform::fake::FakeAlerts::Event::Kind;
    const auto& events = fixture.platform.alerts.events;
    if (alert.empty()) {
        QVERIFY(events.empty());
        return;
    }
    // A failure gives a beep and then a box, in that order and nothing more.
    QCOMPARE(events.size(), size_t{2});
    QCOMPARE(events[0].kind, Kind::kBeep);
    QCOMPARE(events[0].type, MB_ICONEXCLAMATION);
    QCOMPARE(events[1].kind, Kind::kBox);
    QCOMPARE(events[1].text, alert);
    // The mask leaves just the icon bits, so the choice of buttons does not affect the comparison.
    QCOMPARE(events[1].type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

QTEST_MAIN(tst_AboutDlg)
#include "tst_aboutdlg.moc"
