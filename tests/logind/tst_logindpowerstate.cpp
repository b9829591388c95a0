// The logind back-end against python-dbusmock's logind on a private bus.
#include <memory>

#include <QDBusConnection>
#include <QSignalSpy>
#include <QtTest>

#include "platform/linux/logind/LogindPowerStateControl.h"
#include "tests/dbus/LogindMock.h"
#include "tests/dbus/PrivateBus.h"

namespace {

// The D-Bus error text must name this service when the bus is up but has no logind, and
// failsWithoutLogind looks for it in the failure reason.
const QString kLogindService = QStringLiteral("org.freedesktop.login1");

// Python for the body of a mocked method, which answers the call with a D-Bus error of the given
// name and message. Both texts are pasted in unescaped, so a double quote or a backslash in either
// would break the Python. The result is a single statement, so a condition such as "if args[0] &
// 16: " can be put in front of it.
QString raising(const QString& errorName, const QString& message)
{
    return QStringLiteral("raise dbus.exceptions.DBusException(\"%1\", name=\"%2\")").arg(message, errorName);
}

// The mock sends back whatever its code leaves in the variable ret, so the list has to be a Python
// literal that fits the signature a(ssssuu).
QString returningInhibitors(const QString& pythonList)
{
    return QStringLiteral("ret = ") + pythonList;
}

}  // namespace

// All tests share one private bus and one mocked logind, so a row may rely only on what it
// registers itself after init() has reset the mock. A test first shapes the mock's methods, then
// asks a fresh control object to act, and last compares the result, the failure reason and the
// exact log of calls.
class tst_LogindPowerState final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void asksWithFlags_data();
    void asksWithFlags();
    void fallsBackToPlainCall_data();
    void fallsBackToPlainCall();
    void honoursSleepInhibitors_data();
    void honoursSleepInhibitors();
    void reportsRefusal_data();
    void reportsRefusal();
    void explainsWhyItCannot_data();
    void explainsWhyItCannot();
    void failsWithoutLogind_data();
    void failsWithoutLogind();
    void saysWhileTheAnswerIsComing_data();
    void saysWhileTheAnswerIsComing();

private:
    void addMethodsWithFlags(const QString& code) const;
    std::unique_ptr<platform::LogindPowerStateControl> control() const;

    // Declared before the mock, which is built on this bus, so that the mock is destroyed first.
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<LogindMock> m_logind;
};

// Runs once. The bus has to be up before the mock is started on it, and a failure here makes Qt
// Test skip all the test functions.
void tst_LogindPowerState::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(m_bus->start(), qPrintable(m_bus->error()));
    m_logind = std::make_unique<LogindMock>(*m_bus);
    QVERIFY2(m_logind->start(), qPrintable(m_logind->error()));
}

// Runs before each data row, not just before each function, so methods and logged calls of one row
// cannot leak into the next.
void tst_LogindPowerState::init()
{
    QVERIFY2(m_logind->reset(), qPrintable(m_logind->error()));
}

// Gives both methods the same body, so a row can choose either one through toDisk. The "t" is the
// 64-bit flags argument, which the code sees as args[0], and the empty signature after it means no
// return value. QVERIFY2 returns from this helper only: on a failure the test is marked as failed,
// but its caller runs on.
void tst_LogindPowerState::addMethodsWithFlags(const QString& code) const
{
    QVERIFY2(m_logind->addMethod(QStringLiteral("SuspendWithFlags"), QStringLiteral("t"), {}, code),
             qPrintable(m_logind->error()));
    QVERIFY2(m_logind->addMethod(QStringLiteral("HibernateWithFlags"), QStringLiteral("t"), {}, code),
             qPrintable(m_logind->error()));
}

// A new object for each test starts without an old failure reason, and it talks to the private bus
// rather than to the machine's own logind.
std::unique_ptr<platform::LogindPowerStateControl> tst_LogindPowerState::control() const
{
    return std::make_unique<platform::LogindPowerStateControl>(m_bus->connection());
}

void tst_LogindPowerState::asksWithFlags_data()
{
    // clang-format off
    QTest::addColumn<bool>("toDisk");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QStringList>("calls");

    // Without force the inhibitors are listed first, and the request still carries the check flag,
    // 1, so logind looks at them as well. The log has to show the two calls in this order.
    QTest::newRow("to RAM, applications first") << false << false
                                                << QStringList{"ListInhibitors", "SuspendWithFlags 1"};
    // With force there is no listing, since no lock could change the decision, and the request
    // carries the skip flag, 16.
    QTest::newRow("to RAM, just do it") << false << true << QStringList{"SuspendWithFlags 16"};
    QTest::newRow("to disk, applications first") << true << false
                                                 << QStringList{"ListInhibitors", "HibernateWithFlags 1"};
    QTest::newRow("to disk, just do it") << true << true << QStringList{"HibernateWithFlags 16"};
    // clang-format on
}

void tst_LogindPowerState::asksWithFlags()
{
    QFETCH(bool, toDisk);
    QFETCH(bool, force);
    QFETCH(QStringList, calls);
    // Empty code makes methods that accept the call and do nothing, which is success to the
    // caller.
    addMethodsWithFlags({});

    const auto logind = control();
    QVERIFY(logind->suspend(toDisk, force));
    QCOMPARE(logind->failureReason(), std::string());
    // The whole log is compared, so an extra call, such as a plain Suspend after a request that
    // worked, fails the test too.
    QCOMPARE(m_logind->calls(), calls);
}

// There are two ways to the plain call: logind lacks the *WithFlags methods, or it has them and
// rejects the skip flag as an invalid argument. The "true" in the log is the interactive argument,
// which lets polkit ask for a password.
void tst_LogindPowerState::fallsBackToPlainCall_data()
{
    // clang-format off
    QTest::addColumn<QString>("withFlagsCode");  // null: logind has no *WithFlags methods
    QTest::addColumn<bool>("toDisk");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("no WithFlags, applications first") << QString() << false << false
                                                      << QStringList{"ListInhibitors", "Suspend true"};
    QTest::newRow("no WithFlags, just do it") << QString() << true << true << QStringList{"Hibernate true"};

    // Only a request with bit 16 set is rejected: 16 & 16 is 16 and raises, while 1 & 16 is 0 and
    // succeeds.
    const QString rejectsSkipFlag =
        QStringLiteral("if args[0] & 16: ")
        + raising(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("Invalid flags parameter"));
    // The rejected request has reached the mock, so it is logged ahead of the plain call.
    QTest::newRow("skip flag unknown, to RAM") << rejectsSkipFlag << false << true
                                               << QStringList{"SuspendWithFlags 16", "Suspend true"};
    QTest::newRow("skip flag unknown, to disk") << rejectsSkipFlag << true << true
                                                << QStringList{"HibernateWithFlags 16", "Hibernate true"};
    // clang-format on
}

void tst_LogindPowerState::fallsBackToPlainCall()
{
    QFETCH(QString, withFlagsCode);
    QFETCH(bool, toDisk);
    QFETCH(bool, force);
    QFETCH(QStringList, calls);
    // Null and empty differ here: null leaves the methods out, while an empty string would add
    // methods that succeed.
    if (!withFlagsCode.isNull())
        addMethodsWithFlags(withFlagsCode);

    const auto logind = control();
    QVERIFY2(logind->suspend(toDisk, force), logind->failureReason().c_str());
    QCOMPARE(m_logind->calls(), calls);
}

// Only a lock that covers sleep and has the mode "block" may stop an unforced suspend. The rows
// vary one of these conditions at a time, and the log shows whether the request was sent at all.
void tst_LogindPowerState::honoursSleepInhibitors_data()
{
    // clang-format off
    QTest::addColumn<QString>("inhibitors");  // what ListInhibitors returns, in Python
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("calls");

    // The fields are what is locked, who holds it, why, the mode, the user id and the process id.
    // The expected reason is made from the second and third, here "Backup" and "Nightly backup".
    const QString backup = QStringLiteral("[('sleep', 'Backup', 'Nightly backup', 'block', 1000, 42)]");
    QTest::newRow("sleep blocked") << backup << false << false << "Sleep is blocked by Backup: Nightly backup"
                                   << QStringList{"ListInhibitors"};
    // The first field can hold several locks joined by colons, so sleep has to be found among the
    // entries and not by comparing the whole field.
    QTest::newRow("sleep blocked among other locks")
        << "[('shutdown:sleep:idle', 'Burner', 'Writing a disc', 'block', 1000, 7)]" << false << false
        << "Sleep is blocked by Burner: Writing a disc" << QStringList{"ListInhibitors"};
    // Two of the three locks block sleep. The reason gets one line for each of them, in the order
    // of the list, and the idle lock between them adds nothing.
    QTest::newRow("every blocker named")
        << "[('sleep', 'Backup', 'Nightly backup', 'block', 1000, 42),"
           " ('idle', 'Player', 'Playing', 'block', 1000, 43),"
           " ('sleep', 'Burner', 'Writing a disc', 'block', 0, 7)]"
        << false << false << "Sleep is blocked by Backup: Nightly backup\nSleep is blocked by Burner: Writing a disc"
        << QStringList{"ListInhibitors"};
    // A delay lock only makes logind wait a little before it sleeps, so the request goes out as
    // usual.
    QTest::newRow("sleep only delayed")
        << "[('sleep', 'Mail', 'Saving drafts', 'delay', 1000, 9)]" << false << true << QString()
        << QStringList{"ListInhibitors", "SuspendWithFlags 1"};
    QTest::newRow("only shutdown blocked")
        << "[('shutdown', 'Updater', 'Installing', 'block', 0, 3)]" << false << true << QString()
        << QStringList{"ListInhibitors", "SuspendWithFlags 1"};
    // These locks cover the handling of the key and the lid, not sleep itself, so a suspend that
    // is asked for directly must go through.
    QTest::newRow("only the suspend key taken")
        << "[('handle-suspend-key:handle-lid-switch', 'Desktop', 'Handles the keys', 'block', 1000, 5)]" << false
        << true << QString() << QStringList{"ListInhibitors", "SuspendWithFlags 1"};
    // The same lock as in the first row, but with force the list is not even fetched.
    QTest::newRow("forced past a blocker") << backup << true << true << QString()
                                           << QStringList{"SuspendWithFlags 16"};
    // clang-format on
}

void tst_LogindPowerState::honoursSleepInhibitors()
{
    QFETCH(QString, inhibitors);
    QFETCH(bool, force);
    QFETCH(bool, suspended);
    QFETCH(QString, reason);
    QFETCH(QStringList, calls);
    addMethodsWithFlags({});
    // The mock has an answer to ListInhibitors after a reset too, as the other tests rely on it;
    // the row's list takes its place.
    QVERIFY2(m_logind->addMethod(QStringLiteral("ListInhibitors"), {}, QStringLiteral("a(ssssuu)"),
                                 returningInhibitors(inhibitors)),
             qPrintable(m_logind->error()));

    const auto logind = control();
    QCOMPARE(logind->suspend(false, force), suspended);
    QCOMPARE(QString::fromStdString(logind->failureReason()), reason);
    QCOMPARE(m_logind->calls(), calls);
}

// Each row makes one method fail and gives the full text the user should see. The log shows where
// the attempt ended, and so which errors lead to the plain call and which do not.
void tst_LogindPowerState::reportsRefusal_data()
{
    // clang-format off
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("inSignature");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("toDisk");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("calls");

    // An error without an explanation of its own is passed on in logind's words, so this text is
    // both the message raised and the reason expected.
    const QString busy = QStringLiteral("There is already a shutdown or sleep operation in progress");
    QTest::newRow("operation in progress")
        << "SuspendWithFlags" << "t" << raising(QStringLiteral("org.freedesktop.login1.OperationInProgress"), busy)
        << false << false << busy << QStringList{"ListInhibitors", "SuspendWithFlags 1"};
    // What logind sends back when polkit says no, or its agent gives up waiting for a password.
    const QString denied =
        raising(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("Permission denied"));
    // Follows "Authorisation to suspend" or "Authorisation to hibernate", and keeps the D-Bus
    // message in brackets at the end.
    const QString refused = QStringLiteral(" was refused: the password was wrong, or polkit does not allow it here."
                                           " (Permission denied)");
    // The mock raises at once the error that a real timeout would produce, so these rows need no
    // waiting.
    const QString unanswered =
        raising(QStringLiteral("org.freedesktop.DBus.Error.NoReply"), QStringLiteral("Method call timed out"));
    const QString notInTime =
        QStringLiteral("Authorisation to suspend was not given in time: polkit asked for a password and no answer came.");
    // Expected only with force, where the missing password was the one for passing a block. The
    // unforced row with the same error must not show it.
    const QString pastABlock =
        QStringLiteral(" Going ahead past another program's block needs an administrator's password, or a polkit"
                       " rule such as the example 50-torpora-suspend.rules that comes with Torpora.");
    // A refused authorisation is final: although the request carried the skip flag, no plain
    // Hibernate may follow.
    QTest::newRow("access denied") << "HibernateWithFlags" << "t" << denied << true << true
                                   << "Authorisation to hibernate" + refused << QStringList{"HibernateWithFlags 16"};
    QTest::newRow("no password in time, applications first")
        << "SuspendWithFlags" << "t" << unanswered << false << false << notInTime + " (Method call timed out)"
        << QStringList{"ListInhibitors", "SuspendWithFlags 1"};
    QTest::newRow("no administrator's password in time, just do it")
        << "SuspendWithFlags" << "t" << unanswered << false << true
        << notInTime + pastABlock + " (Method call timed out)" << QStringList{"SuspendWithFlags 16"};
    QTest::newRow("not supported")
        << "HibernateWithFlags" << "t"
        << raising(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                   QStringLiteral("Sleep verb hibernate not supported"))
        << true << false << "Sleep verb hibernate not supported"
        << QStringList{"ListInhibitors", "HibernateWithFlags 1"};
    // The plain call would let root pass the inhibitors.
    QTest::newRow("check flag rejected, no plain call")
        << "SuspendWithFlags" << "t"
        << raising(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("Invalid flags parameter"))
        << false << false << "Invalid flags parameter" << QStringList{"ListInhibitors", "SuspendWithFlags 1"};
    // Here SuspendWithFlags keeps the body that the test gives it, which rejects 16. The fallback
    // therefore happens first, and it is the plain call that is denied.
    QTest::newRow("plain call refused after the fallback")
        << "Suspend" << "b" << denied << false << true << "Authorisation to suspend" + refused
        << QStringList{"SuspendWithFlags 16", "Suspend true"};
    // If the locks cannot be listed, nobody knows whether sleep is blocked, so the attempt ends
    // there with no request sent.
    QTest::newRow("inhibitors not listed")
        << "ListInhibitors" << ""
        << raising(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("Listing denied"))
        << false << false << "Listing denied" << QStringList{"ListInhibitors"};
    // clang-format on
}

void tst_LogindPowerState::reportsRefusal()
{
    QFETCH(QString, method);
    QFETCH(QString, inSignature);
    QFETCH(QString, code);
    QFETCH(bool, toDisk);
    QFETCH(bool, force);
    QFETCH(QString, reason);
    QFETCH(QStringList, calls);
    // A logind that knows the check flag but not the skip flag, as before
    // the skip flag came.
    addMethodsWithFlags(
        QStringLiteral("if args[0] & 16: ")
        + raising(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("Invalid flags parameter")));
    // Has to come after addMethodsWithFlags, so that a row naming one of those two methods
    // replaces the body just given to it.
    QVERIFY2(m_logind->addMethod(method, inSignature, {}, code), qPrintable(m_logind->error()));

    const auto logind = control();
    QVERIFY(!logind->suspend(toDisk, force));
    QCOMPARE(QString::fromStdString(logind->failureReason()), reason);
    QCOMPARE(m_logind->calls(), calls);
}

void tst_LogindPowerState::explainsWhyItCannot_data()
{
    // clang-format off
    QTest::addColumn<bool>("toDisk");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("reason");  // empty: it may be asked for

    // "na" is also logind's answer when sleep.conf switches the mode off.
    QTest::newRow("suspend not had") << false << "na"
        << "This computer cannot suspend to RAM: the kernel or the hardware does not support it, or the"
           " administrator has switched it off. (logind answered \"na\" to CanSuspend.)";
    QTest::newRow("hibernation not had") << true << "na"
        << "This computer cannot hibernate: hibernation is not supported here or has been switched off by the"
           " administrator, or there is no swap space large enough to hold the memory in use."
           " (logind answered \"na\" to CanHibernate.)";
    // A refusal by policy has its own wording, apart from "na", because the computer itself could
    // sleep.
    QTest::newRow("not allowed") << false << "no"
        << "You are not allowed to suspend this computer. (logind answered \"no\" to CanSuspend.)";
    QTest::newRow("allowed") << false << "yes" << QString();
    // "challenge" means that logind would ask for authentication first, so it counts as allowed
    // and leaves no reason.
    QTest::newRow("after a password") << true << "challenge" << QString();
    // clang-format on
}

void tst_LogindPowerState::explainsWhyItCannot()
{
    QFETCH(bool, toDisk);
    QFETCH(QString, answer);
    QFETCH(QString, reason);
    const QString method = toDisk ? QStringLiteral("CanHibernate") : QStringLiteral("CanSuspend");
    QVERIFY2(m_logind->addMethod(method, {}, QStringLiteral("s"), QStringLiteral("ret = '%1'").arg(answer)),
             qPrintable(m_logind->error()));

    const auto logind = control();
    // One column serves both checks: a row without a reason expects true, and a row with a reason
    // expects false and exactly that text.
    QCOMPARE(logind->isAllowed(toDisk), reason.isEmpty());
    QCOMPARE(QString::fromStdString(logind->failureReason()), reason);
}

void tst_LogindPowerState::failsWithoutLogind_data()
{
    QTest::addColumn<bool>("busReachable");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("explanation");

    // These texts end inside the bracket because only the start of the reason is compared; what
    // follows is the D-Bus error's own wording.
    const QString noLogind = QStringLiteral("systemd-logind, which suspends the computer, is not available. (");
    QTest::newRow("no logind on the bus, applications first") << true << false << noLogind;
    QTest::newRow("no logind on the bus, just do it") << true << true << noLogind;
    QTest::newRow("no bus at all") << false << false
                                   << QStringLiteral("The system message bus is not running. (Not connected");
}

void tst_LogindPowerState::failsWithoutLogind()
{
    QFETCH(bool, busReachable);
    QFETCH(bool, force);
    QFETCH(QString, explanation);

    // Owns the bus that has no logind on it, and so has to live until the checks are done.
    std::unique_ptr<PrivateBus> emptyBus;
    // Nothing listens at this path, so the connection is never established. It is used as it is in
    // the row without a bus and replaced in the others.
    QDBusConnection connection =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
    if (busReachable) {
        emptyBus = std::make_unique<PrivateBus>();
        QVERIFY2(emptyBus->start(), qPrintable(emptyBus->error()));
        connection = emptyBus->connection();
    }

    platform::LogindPowerStateControl logind(connection);
    QVERIFY(!logind.suspend(false, force));
    const QString reason = QString::fromStdString(logind.failureReason());
    QVERIFY2(reason.startsWith(explanation), qPrintable(reason));
    if (busReachable)
        QVERIFY2(QString::fromStdString(logind.failureReason()).contains(kLogindService),
                 logind.failureReason().c_str());
}

void tst_LogindPowerState::saysWhileTheAnswerIsComing_data()
{
    QTest::addColumn<QString>("code");
    // The toDisk values handed to the callback, one for each notice, so {true} means a single
    // notice, about hibernating.
    QTest::addColumn<QList<bool>>("notices");

    QTest::newRow("at once") << QString() << QList<bool>{};
    // As polkit's agent would, while the user types a password.
    QTest::newRow("after a while") << QStringLiteral("time.sleep(2.5)") << QList<bool>{true};
}

void tst_LogindPowerState::saysWhileTheAnswerIsComing()
{
    QFETCH(QString, code);
    QFETCH(QList<bool>, notices);
    addMethodsWithFlags(code);

    // Captured by reference in the callback, so it is declared before the control object and
    // outlives it.
    QList<bool> told;
    platform::LogindPowerStateControl logind(m_bus->connection(), {}, [&told](bool toDisk) { told.append(toDisk); });
    // With force there is no ListInhibitors call, so HibernateWithFlags is the only one that can
    // keep the caller waiting. The notice must have come by the time suspend returns, as the list
    // is compared right after it.
    QVERIFY(logind.suspend(true, true));
    QCOMPARE(told, notices);
    QCOMPARE(m_logind->calls(), QStringList{"HibernateWithFlags 16"});
}

// Runs under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_LogindPowerState)
#include "tst_logindpowerstate.moc"
