/*
 * Runs a small dialog modally on the fake platform and checks focus, radio groups, data exchange,
 * timers and the ways a run can end. DoModal calls the onModal hook in place of a user's session;
 * the hook acts through FakeUser and either ends the dialog or abandons the session. Results are
 * then read from the dialog's members, the fake alerts and the fake event loop. Each test creates
 * the platform first, then the application and the dialog, so nothing carries over between tests.
 */
#include <QTest>
#include <stdexcept>

#include "platform/DialogWindow.h"
#include "platform/afx/Afx.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeUser.h"
#include "res/resource.h"

using platform::fake::FakeUser;

namespace {

// The settings dialog's template with a few of its fields, and a hook per message.
class TestDialog final : public CDialog {
public:
    TestDialog() : CDialog(IDD_POWERSAVER_DIALOG) {}

    int m_bCheck = 0;
    // A radio member holds the zero-based position of the checked button within its group; -1
    // means that none is checked.
    int m_nMode = -1;
    int m_nNice = -1;
    int m_nNumber = 0;
    // Exchanged after the number, so it shows whether the exchange went on past that field.
    int m_bAfterNumber = 0;
    // What the handlers did, in order: "apply" or "timer " and the timer's number.
    std::vector<std::string> m_log;
    bool m_bEndInInit = false;
    bool m_bThrowOnApply = false;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The base class has to initialise the dialog before this ends it. The result 7 is none of
        // the button results used here, so it can only come from this call.
        if (m_bEndInInit)
            EndDialog(7);
        return TRUE;
    }

protected:
    // The order of these calls is what the exchange tests rely on: a check box before the number
    // and another after it. The range check has to follow directly on the field it checks, since a
    // refusal moves the focus to the field exchanged last.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Check(pDX, IDC_MAINS_ENABLE, m_bCheck);
        DDX_Radio(pDX, IDC_MAINS_RAM, m_nMode);
        DDX_Radio(pDX, IDC_MAINS_NICE, m_nNice);
        DDX_Text(pDX, IDC_GRACE_PERIOD, m_nNumber);
        DDV_MinMaxInt(pDX, m_nNumber, 0, 60);
        DDX_Check(pDX, IDC_DOS_BOX, m_bAfterNumber);
    }
    void OnApply()
    {
        m_log.push_back("apply");
        // Logged before the throw, so a test can tell that the handler was reached.
        if (m_bThrowOnApply)
            throw std::runtime_error("apply failed");
    }
    void OnTimer(UINT_PTR nIDEvent) { m_log.push_back("timer " + std::to_string(nIDEvent)); }

    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(TestDialog, CDialog)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
    ON_WM_TIMER()
END_MESSAGE_MAP()
// clang-format on

}  // namespace

class tst_Dialog final : public QObject {
    Q_OBJECT

private slots:
    void endsWith_data();
    void endsWith();
    void firstTabStopHasTheFocus();
    void endDialogDuringInitialisationSkipsTheRun();
    void radioGroupsAreSeparate();
    void exchangeStopsAtTheFailingField_data();
    void exchangeStopsAtTheFailingField();
    void handlerExceptionLeavesTheModalRun();
    void windowTimersReachTheMessageMapAndDieWithTheWindow();
    void runWithoutScriptIsAbandoned();
};

void tst_Dialog::endsWith_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");

    // The number after "click " is the control's identifier: 1 is IDOK and 2 is IDCANCEL.
    QTest::newRow("default button") << "click 1" << IDOK;
    QTest::newRow("enter") << "enter" << IDOK;
    QTest::newRow("cancel button") << "click 2" << IDCANCEL;
    QTest::newRow("escape") << "escape" << IDCANCEL;
    QTest::newRow("close box") << "close" << IDCANCEL;
}

void tst_Dialog::endsWith()
{
    QFETCH(QString, action);
    QFETCH(int, result);

    platform::fake::FakePlatform platform;
    CWinApp app;
    TestDialog dialog;
    dialog.m_nNumber = 5;
    // The hook runs inside DoModal. For "click 2", mid(6) drops the word and the blank and leaves
    // the 2.
    platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        if (action == "enter")
            FakeUser::pressEnter(session.window());
        else if (action == "escape")
            FakeUser::pressEscape(session.window());
        else if (action == "close")
            FakeUser::closeWindow(session.window());
        else
            FakeUser::click(session.window(), action.mid(6).toInt());
    };
    QCOMPARE(dialog.DoModal(), result);
    // The window must be gone once DoModal has returned, however it ended.
    QVERIFY(!dialog.m_hWnd);
    QVERIFY(platform.alerts.events.empty());
}

void tst_Dialog::firstTabStopHasTheFocus()
{
    platform::fake::FakePlatform platform;
    CWinApp app;
    TestDialog dialog;
    int focused = 0;
    platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        focused = FakeUser::focusedControl(session.window());
        // Nothing here closes the dialog, so the session has to be abandoned for DoModal to
        // return.
        session.abandon();
    };
    dialog.DoModal();
    QCOMPARE(focused, IDC_MAINS_ENABLE);
}

void tst_Dialog::endDialogDuringInitialisationSkipsTheRun()
{
    platform::fake::FakePlatform platform;
    CWinApp app;
    TestDialog dialog;
    dialog.m_bEndInInit = true;
    QCOMPARE(dialog.DoModal(), 7);
    // An empty list shows that no modal run was ever begun, not merely that one ended quickly.
    QVERIFY(platform.eventLoop.modalRuns.empty());
}

void tst_Dialog::radioGroupsAreSeparate()
{
    platform::fake::FakePlatform platform;
    CWinApp app;
    TestDialog dialog;
    // Position 1 is the second button, IDC_MAINS_DISK, and the -1 below leaves both buttons of the
    // other group unchecked.
    dialog.m_nMode = 1;
    dialog.m_nNice = -1;
    // A QVERIFY that fails in this lambda returns from the lambda only; the test is marked as
    // failed, but DoModal carries on.
    platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        platform::DialogWindow& window = session.window();
        QVERIFY(FakeUser::isChecked(window, IDC_MAINS_DISK));
        QVERIFY(!FakeUser::isChecked(window, IDC_MAINS_NICE) && !FakeUser::isChecked(window, IDC_MAINS_FORCE));
        FakeUser::click(window, IDC_MAINS_FORCE);
        // A button of the other group leaves this one as it was.
        QVERIFY(FakeUser::isChecked(window, IDC_MAINS_DISK));
        FakeUser::click(window, IDC_MAINS_RAM);
        QVERIFY(!FakeUser::isChecked(window, IDC_MAINS_DISK));
        FakeUser::click(window, IDOK);
    };
    // OK writes the controls back to the members: the RAM button is position 0 of its group and
    // the force button position 1 of the other.
    QCOMPARE(dialog.DoModal(), IDOK);
    QCOMPARE(dialog.m_nMode, 0);
    QCOMPARE(dialog.m_nNice, 1);
}

void tst_Dialog::exchangeStopsAtTheFailingField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("number");  // the field after the exchange

    QTest::newRow("0") << "0" << true << 0;
    QTest::newRow("60") << "60" << true << 60;
    QTest::newRow("blanks around") << " 7 " << true << 7;
    // 61 and -1 are readable numbers, so they reach the member before the range check refuses
    // them. Text that cannot be read as an int, as in the last three rows, leaves the member at
    // its earlier 33.
    QTest::newRow("61") << "61" << false << 61;
    QTest::newRow("-1") << "-1" << false << -1;
    QTest::newRow("empty") << "" << false << 33;
    QTest::newRow("letters") << "abc" << false << 33;
    QTest::newRow("beyond int") << "99999999999" << false << 33;
}

void tst_Dialog::exchangeStopsAtTheFailingField()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, number);

    platform::fake::FakePlatform platform;
    CWinApp app;
    TestDialog dialog;
    // A value inside the range that no row types, so finding it afterwards proves that the member
    // was not written.
    dialog.m_nNumber = 33;
    int focused = 0;
    BOOL exchanged = FALSE;
    platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        FakeUser::click(session.window(), IDC_MAINS_ENABLE);
        FakeUser::click(session.window(), IDC_DOS_BOX);
        FakeUser::type(session.window(), IDC_GRACE_PERIOD, text.toStdString());
        // The exchange is called directly rather than through OK, so its result and the focus can
        // be read while the window still exists.
        exchanged = dialog.UpdateData(TRUE);
        focused = FakeUser::focusedControl(session.window());
        session.abandon();
    };
    dialog.DoModal();

    QCOMPARE(exchanged, accepted ? TRUE : FALSE);
    QCOMPARE(dialog.m_bCheck, 1);  // exchanged before the failing field
    QCOMPARE(dialog.m_nNumber, number);
    // The box was ticked in either case; 0 means that the exchange stopped before reaching it.
    QCOMPARE(dialog.m_bAfterNumber, accepted ? 1 : 0);
    // A refusal shows exactly one message box, and an accepted number shows none.
    QCOMPARE(platform.alerts.boxes().size(), accepted ? 0u : 1u);
    if (!accepted)
        QCOMPARE(focused, IDC_GRACE_PERIOD);
}

void tst_Dialog::handlerExceptionLeavesTheModalRun()
{
    platform::fake::FakePlatform platform;
    CWinApp app;
    TestDialog dialog;
    dialog.m_bThrowOnApply = true;
    platform.eventLoop.onModal = [&](platform::ModalSession& session) { FakeUser::click(session.window(), IDC_APPLY); };
    // The exception starts in a message handler and has to pass through the modal run to the
    // caller of DoModal, with the window still cleaned up on the way.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, dialog.DoModal());
    QCOMPARE(dialog.m_log, std::vector<std::string>{"apply"});
    QVERIFY(!dialog.m_hWnd);
}

void tst_Dialog::windowTimersReachTheMessageMapAndDieWithTheWindow()
{
    platform::fake::FakePlatform platform;
    CWinApp app;
    TestDialog dialog;
    // Kept beyond the run so that the event loop can be asked about the timer afterwards.
    HWND window = nullptr;
    platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        window = &session.window();
        QCOMPARE(dialog.SetTimer(20, 1000, nullptr), UINT_PTR(20));
        // With an interval of 1,000 ms, 2,500 ms hold two ticks, at 1,000 and 2,000, hence the two
        // log entries expected below.
        platform.eventLoop.advance(2500);
        session.abandon();
    };
    dialog.DoModal();
    QCOMPARE(dialog.m_log, (std::vector<std::string>{"timer 20", "timer 20"}));
    // Nothing called KillTimer, so the timer must have gone with the window.
    QVERIFY(!platform.eventLoop.hasTimer(window, 20));
}

void tst_Dialog::runWithoutScriptIsAbandoned()
{
    platform::fake::FakePlatform platform;
    CWinApp app;
    TestDialog dialog;
    // No hook is set, so nobody would ever answer the dialog; the fake loop has to give up instead
    // of hanging, and DoModal returns -1.
    QCOMPARE(dialog.DoModal(), -1);
    QVERIFY(platform.eventLoop.gaveUp);
}

QTEST_MAIN(tst_Dialog)
#include "tst_dialog.moc"
