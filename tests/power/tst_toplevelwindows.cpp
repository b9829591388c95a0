/*
 * Checks how TopLevelWindows passes a broadcast to the open dialogs and tells its listeners of new
 * ones. The tests wrap dialogs of two kinds, Qt and console, in RecordingWindow, which keeps what
 * it receives and can run a handler on receipt. Handlers that close or open dialogs probe a set of
 * windows that changes in mid-broadcast. That set is reached through static calls and belongs to
 * the process, so each test keeps its dialogs in local variables and leaves none to the next.
 */
#include <cstdio>
#include <functional>
#include <memory>

#include <QTest>

#include "platform/TopLevelWindows.h"
#include "platform/linux/console/ConsoleDialogWindow.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/resources/Resources.h"
#include "platform/services/PowerEventSource.h"
#include "res/resource.h"
#include "tests/power/RecordingWindow.h"

using platform::TopLevelWindows;
using Message = RecordingWindow::Message;

namespace {

const Message kStatusChange{WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0};

std::unique_ptr<platform::DialogWindow> qtDialog()
{
    return std::make_unique<platform::QtDialogWindow>(*platform::res::findDialog(IDD_ABOUTBOX), nullptr);
}

void broadcastStatusChange()
{
    TopLevelWindows::broadcast(kStatusChange.message, kStatusChange.wParam, kStatusChange.lParam);
}

}  // namespace

class tst_TopLevelWindows final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void reachesEveryOpenDialog();
    void closedDialogsAreLeftOut();
    void dialogClosedByAnEarlierHandler();
    void dialogClosingItselfInItsHandler();
    void dialogOpenedByAHandlerWaitsForTheNext();
    void listenersHearOfEachOpening();

private:
    std::unique_ptr<platform::DialogWindow> consoleDialog();

    std::FILE* m_console = nullptr;
};

void tst_TopLevelWindows::initTestCase()
{
    // Whatever the console dialogs print is thrown away. The stream stays open until
    // cleanupTestCase(), so it outlives each dialog that was given it.
    m_console = std::fopen("/dev/null", "w");
    QVERIFY(m_console);
}

void tst_TopLevelWindows::cleanupTestCase()
{
    std::fclose(m_console);
}

std::unique_ptr<platform::DialogWindow> tst_TopLevelWindows::consoleDialog()
{
    return std::make_unique<platform::ConsoleDialogWindow>(*platform::res::findDialog(IDD_COUNTDOWN), m_console, -1);
}

// The answers are those a program may give to refuse a suspend; nobody is asked twice or left out for them.
void tst_TopLevelWindows::reachesEveryOpenDialog()
{
    RecordingWindow drawn(qtDialog());
    RecordingWindow onConsole(consoleDialog());
    // Open, but with no RecordingWindow around it: the broadcast has to get past a dialog that
    // nobody listens on.
    const auto withoutReceiver = qtDialog();
    drawn.answer = 0;
    onConsole.answer = 0x424D5144;

    broadcastStatusChange();

    QCOMPARE(drawn.received, std::vector<Message>{kStatusChange});
    QCOMPARE(onConsole.received, std::vector<Message>{kStatusChange});
}

void tst_TopLevelWindows::closedDialogsAreLeftOut()
{
    RecordingWindow drawn(qtDialog());
    RecordingWindow onConsole(consoleDialog());
    // The windows are closed but their objects live on, so it is the closing, not the destruction,
    // that takes them out.
    drawn.close();
    onConsole.close();

    broadcastStatusChange();

    QVERIFY(drawn.received.empty());
    QVERIFY(onConsole.received.empty());
}

void tst_TopLevelWindows::dialogClosedByAnEarlierHandler()
{
    RecordingWindow first(qtDialog());
    RecordingWindow second(qtDialog());
    RecordingWindow third(consoleDialog());
    // Closes the second after the broadcast has begun but before its turn. This relies on dialogs
    // being told in the order they were opened; the third shows that the walk neither stops nor
    // skips one.
    first.onReceive = [&] { second.close(); };

    broadcastStatusChange();

    QVERIFY(second.received.empty());
    QCOMPARE(third.received, std::vector<Message>{kStatusChange});
}

void tst_TopLevelWindows::dialogClosingItselfInItsHandler()
{
    RecordingWindow first(qtDialog());
    RecordingWindow second(consoleDialog());
    first.onReceive = [&] { first.close(); };

    broadcastStatusChange();
    // The second round finds only the console dialog open, hence one message for the first and two
    // for the second.
    broadcastStatusChange();

    QCOMPARE(first.received, std::vector<Message>{kStatusChange});
    QCOMPARE(second.received, (std::vector<Message>{kStatusChange, kStatusChange}));
}

void tst_TopLevelWindows::dialogOpenedByAHandlerWaitsForTheNext()
{
    RecordingWindow opener(qtDialog());
    std::unique_ptr<RecordingWindow> opened;
    opener.onReceive = [&] {
        // Opens one dialog only: a new one in the second round would replace the window whose
        // messages are checked below.
        if (!opened)
            opened = std::make_unique<RecordingWindow>(qtDialog());
    };

    broadcastStatusChange();
    QVERIFY(opened);
    QVERIFY(opened->received.empty());

    broadcastStatusChange();
    QCOMPARE(opened->received, std::vector<Message>{kStatusChange});
}

// Counts the windows it hears of; may stop listening on hearing one.
class OpeningCounter final : public TopLevelWindows::Listener {
public:
    // Registers the object's own address, so the destructor has to take it back before the memory
    // goes.
    OpeningCounter() { TopLevelWindows::addListener(this); }
    ~OpeningCounter() { TopLevelWindows::removeListener(this); }
    void windowOpened() override
    {
        // Counted before the handler runs, since the handler may destroy listeners.
        ++heard;
        if (onHearing)
            onHearing();
    }
    int heard = 0;
    std::function<void()> onHearing;
};

void tst_TopLevelWindows::listenersHearOfEachOpening()
{
    // Has to be created before the other one, so that it is told first and can drop it in time.
    OpeningCounter staying;
    auto leaving = std::make_unique<OpeningCounter>();
    // The first to hear drops the second before its turn, which must then not
    // come (the sanitizer build sees a call to the freed listener).
    staying.onHearing = [&] { leaving.reset(); };
    // Also shows that the earlier tests left no window open.
    QVERIFY(!TopLevelWindows::anyOpen());

    RecordingWindow drawn(qtDialog());
    QVERIFY(TopLevelWindows::anyOpen());
    QCOMPARE(staying.heard, 1);
    QVERIFY(!leaving);

    staying.onHearing = nullptr;
    RecordingWindow onConsole(consoleDialog());
    QCOMPARE(staying.heard, 2);
    drawn.close();
    onConsole.close();
    // Both window objects still exist here, so anyOpen() goes by what is open, not by what is
    // alive.
    QVERIFY(!TopLevelWindows::anyOpen());
}

// The Qt dialogs need an application object, which QTEST_MAIN creates before the first test.
QTEST_MAIN(tst_TopLevelWindows)
#include "tst_toplevelwindows.moc"
