/*
 * Checks the role and name that Qt's accessibility interface gives for controls of the settings
 * dialog, the countdown and the About box. Each test runs a dialog over the fake platform, turns
 * the controls into "role name" strings inside the callback, while the window is there, and
 * compares them once the run has returned. The expected strings are built in the same format, so
 * one comparison covers both role and name.
 */
#include <QAccessible>
#include <QTest>

#include "platform/fake/FakeUser.h"
#include "platform/qt/QtControlWindow.h"
#include "res/resource.h"
#include "tests/ui/DialogLook.h"
#include "tests/ui/SettingsDialogRun.h"

// Lets a role be a column of a test table and be fetched from it.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// What a screen reader is told of a control: "role name".
QString announced(platform::ControlWindow& control)
{
    // The cast is to a reference, so a control that is not a Qt one throws std::bad_cast instead
    // of giving a null widget.
    QWidget* widget = dynamic_cast<platform::QtControlWindow&>(control).widget();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // This text cannot equal an expected one, which starts with the role's number, so a control
    // without an interface fails the comparison.
    if (!accessible)
        return QStringLiteral("(none)");
    // The name is filled in last, so a percent sign in it is not taken for a place marker.
    return QStringLiteral("%1 %2").arg(static_cast<int>(accessible->role())).arg(accessible->text(QAccessible::Name));
}

// Must keep the format of announced(), or no comparison can succeed.
QString expected(QAccessible::Role role, const QString& name)
{
    return QStringLiteral("%1 %2").arg(static_cast<int>(role)).arg(name);
}

// The control at a place in the template, for those without an ID of their own.
platform::ControlWindow& templateControl(platform::DialogWindow& dialog, int index)
{
    // The result is not checked for null, so index has to be that of an existing control.
    return *dialog.childAt(index);
}

}  // namespace

class tst_Accessibility final : public QObject {
    Q_OBJECT

private slots:
    void settingsDialogControls_data();
    void settingsDialogControls();
    void animationsTellThePowerStatus_data();
    void animationsTellThePowerStatus();
    void countdownButtonReadsTheCount();
    void aboutBoxControls();
};

void tst_Accessibility::settingsDialogControls_data()
{
    QTest::addColumn<int>("index");  // in the template
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("check box") << 0 << QAccessible::CheckBox << "Enable Suspending.";
    QTest::newRow("radio button") << 1 << QAccessible::RadioButton << "Suspend to RAM.";
    QTest::newRow("multi-line radio button")
        << 3 << QAccessible::RadioButton << "Let all apps. know about the impending suspend.";
    // The edit field is expected to go by the text of the label at index 27, which has a row of
    // its own below.
    QTest::newRow("grace period, by its label")
        << 10 << QAccessible::EditableText << "Grace period prior to suspending:";
    QTest::newRow("probe") << 12 << QAccessible::CheckBox << "Open MS-DOS box(es) prevents suspending.";
    QTest::newRow("button with a mnemonic") << 14 << QAccessible::Button << "About";
    QTest::newRow("default button") << 16 << QAccessible::Button << "Suspend";
    QTest::newRow("group box") << 19 << QAccessible::Grouping << "Suspend Mode:";
    QTest::newRow("label") << 27 << QAccessible::StaticText << "Grace period prior to suspending:";
}

void tst_Accessibility::settingsDialogControls()
{
    QFETCH(int, index);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    SettingsDialogRun run;
    QString shown;
    // If the callback never ran, shown would stay empty and the comparison would fail.
    run.run([&](platform::DialogWindow& window) { shown = announced(templateControl(window, index)); });
    QCOMPARE(shown, expected(role, name));
}

void tst_Accessibility::animationsTellThePowerStatus_data()
{
    // clang-format off
    QTest::addColumn<BYTE>("lineStatus");
    QTest::addColumn<BYTE>("batteryFlag");
    QTest::addColumn<QString>("mains");
    QTest::addColumn<QString>("battery");

    QTest::newRow("on mains, charging") << AC_LINE_ONLINE << BATTERY_FLAG_CHARGING << "On mains power" << "Battery charging";
    // A plain 0 would be an int, which QTest does not accept in a BYTE column.
    QTest::newRow("on mains, no single flag") << AC_LINE_ONLINE << BYTE{0} << "On mains power" << "Battery not charging";
    QTest::newRow("off mains, high") << AC_LINE_OFFLINE << BATTERY_FLAG_HIGH << "Not on mains power" << "Battery discharging, charge high";
    QTest::newRow("off mains, critical") << AC_LINE_OFFLINE << BATTERY_FLAG_CRITICAL << "Not on mains power" << "Battery discharging, charge critical";
    QTest::newRow("no battery") << AC_LINE_ONLINE << BATTERY_FLAG_NO_BATTERY << "On mains power" << "No battery";
    // clang-format on
}

void tst_Accessibility::animationsTellThePowerStatus()
{
    QFETCH(BYTE, lineStatus);
    QFETCH(BYTE, batteryFlag);
    QFETCH(QString, mains);
    QFETCH(QString, battery);

    SettingsDialogRun run;
    // Set before the run, so that the dialog finds this status when it opens.
    run.harness.platform.powerStatus.set(lineStatus, batteryFlag);
    QString shownMains;
    QString shownBattery;
    run.run([&](platform::DialogWindow& window) {
        shownMains = announced(*window.child(IDC_MAINS_ANIM));
        shownBattery = announced(*window.child(IDC_BATTERY_ANIM));
    });
    QCOMPARE(shownMains, expected(QAccessible::Animation, mains));
    QCOMPARE(shownBattery, expected(QAccessible::Animation, battery));
}

void tst_Accessibility::countdownButtonReadsTheCount()
{
    DialogLook look;
    QStringList shown;
    look.countdown(10, [&](platform::DialogWindow& window) {
        shown << announced(*window.child(IDCANCEL));
        // The second has to pass inside the callback, because DialogLook abandons the run as soon
        // as the callback returns.
        look.platform.eventLoop.advance(1000);
        shown << announced(*window.child(IDCANCEL));
    });
    QCOMPARE(shown,
             QStringList({expected(QAccessible::Button, "P.C. suspending in  10 seconds. Press to quit."),
                          expected(QAccessible::Button, "P.C. suspending in  9 seconds. Press to quit.")}));
}

void tst_Accessibility::aboutBoxControls()
{
    DialogLook look;
    QStringList shown;
    look.aboutBox([&](platform::DialogWindow& window) {
        // The order of these IDs is the order of the expected list below.
        for (int id : {IDOK, IDC_EMAIL_BUTTON, IDC_WEB_BUTTON, IDC_TITLE})
            shown << announced(*window.child(id));
    });
    // The title is spelled out with its version, so this text has to change along with it.
    QCOMPARE(shown,
             QStringList({expected(QAccessible::Button, "OK"), expected(QAccessible::Button, "E-mail:"),
                          expected(QAccessible::Button, "WWW:"), expected(QAccessible::StaticText, "Torpora v1.07")}));
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
