/*
 * Works the settings dialog as a user would and checks what it shows and what it leaves in the
 * dialog object, the application and the fake profile. SettingsDialogRun opens the dialog on fake
 * platform services and runs the test's callback while it is up; live state is compared there or
 * copied out for comparison after run() returns. Stored settings and dialog fields have to be set
 * before the run, as the dialog opens with them. FakeUser clicks and types by control id, while
 * tests of focus, mouse, menus and drawing reach through to the Qt widgets. Layout and tips are
 * held against the program's own template, strings and tooltip table.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cmath>

#include "platform/Menu.h"
#include "platform/ToolTips.h"
#include "platform/WinStyles.h"
#include "platform/fake/FakeUser.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtControlWindow.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"
#include "settings/DialogSettings.h"
#include "tests/ui/SettingsDialogRun.h"
#include "ui/SettingsToolTips.h"

using platform::fake::FakeUser;

namespace {

// The controls that the mains enable box switches together; the battery ones also need a battery.
const std::vector<int> kMainsChoices = {IDC_MAINS_RAM, IDC_MAINS_DISK, IDC_MAINS_NICE, IDC_MAINS_FORCE};
const std::vector<int> kBatteryChoices = {IDC_BATTERY_RAM, IDC_BATTERY_DISK, IDC_BATTERY_NICE, IDC_BATTERY_FORCE};

bool enabled(platform::DialogWindow& window, int id)
{
    return FakeUser::isEnabled(window, id);
}

// Whether the user gets a tooltip on a control: on each that sets a value, and
// on the two buttons that save; not on the other buttons, the spin arrows, the
// animations, the labels and the frames.
bool wantsTip(const platform::res::ControlTemplate& control)
{
    // The kind of button is a number in the low bits, not a set of flags, so it is masked and
    // compared whole. A test with & would take a group box, 7, for a check box, 3, as 7 & 3 is 3.
    const DWORD buttonType = control.style & BS_TYPEMASK;
    if (control.className == "edit")
        return true;
    if (control.className != "button")
        return false;
    if (buttonType == BS_AUTOCHECKBOX || buttonType == BS_AUTORADIOBUTTON)
        return true;
    // Push buttons and frames come this far, and only the two ids that save pass.
    return control.id == IDOK || control.id == IDC_APPLY;
}

}  // namespace

class tst_PowerSaverDlg final : public QObject {
    Q_OBJECT

private slots:
    void enablingRule_data();
    void enablingRule();
    void enableClickAppliesTheRuleAtOnce();
    void graceFieldOnSaving_data();
    void graceFieldOnSaving();
    void applyStoresAndStaysOpen();
    void failedApplyKeepsTheUsersValues();
    void tooltips();
    void lockedSettings_data();
    void lockedSettings();
    void controlsSitWhereTheTemplatePutsThem();
    void baseUnitIsTheRoundedLetterWidth();
    void tabOrderFollowsTheTemplate();
    void tabGoesOnFromWhereTheFocusIs_data();
    void tabGoesOnFromWhereTheFocusIs();
    void windowMenuOffersTheAboutBox();
    void shiftF10OpensTheWindowMenu_data();
    void shiftF10OpensTheWindowMenu();
    void spinArrowsMoveTheGracePeriod();
    void minimizedDialogDrawsItsIcon();
    void probeBoxIsTickedWhileItsProbeRuns_data();
    void probeBoxIsTickedWhileItsProbeRuns();
};

void tst_PowerSaverDlg::enablingRule_data()
{
    QTest::addColumn<int>("mainsEnable");
    QTest::addColumn<int>("batteryEnable");
    QTest::addColumn<BYTE>("batteryFlag");

    // Eight rows, of which two have the battery choices enabled: those with the box on and a
    // battery present.
    for (int mains : {0, 1})
        for (int battery : {0, 1})
            for (BYTE flag : {BATTERY_FLAG_HIGH, BATTERY_FLAG_NO_BATTERY})
                QTest::addRow("mains %d, battery %d, %s", mains, battery,
                              flag == BATTERY_FLAG_NO_BATTERY ? "no battery" : "battery")
                    << mains << battery << flag;
}

void tst_PowerSaverDlg::enablingRule()
{
    QFETCH(int, mainsEnable);
    QFETCH(int, batteryEnable);
    QFETCH(BYTE, batteryFlag);

    SettingsDialogRun run;
    run.harness.platform.powerStatus.set(AC_LINE_ONLINE, batteryFlag);
    run.dialog.m_bMainsEnable = mainsEnable;
    run.dialog.m_bBatteryEnable = batteryEnable;
    const bool batteryPresent = batteryFlag != BATTERY_FLAG_NO_BATTERY;
    // A QCOMPARE that fails in here ends the callback, not the test function, but the failure is
    // still counted.
    run.run([&](platform::DialogWindow& window) {
        for (int id : kMainsChoices)
            QCOMPARE(enabled(window, id), mainsEnable != 0);
        for (int id : kBatteryChoices)
            QCOMPARE(enabled(window, id), batteryEnable && batteryPresent);
        // The animation goes by the battery alone: it stays enabled when the battery enable box is
        // off.
        QCOMPARE(enabled(window, IDC_BATTERY_ANIM), batteryPresent);
        for (int i = 0; i < window.childCount(); ++i) {
            const int id = window.childAt(i)->controlId();
            // The rest must stay enabled in each row, so a rule that reaches too far fails as
            // well.
            const bool ruled = std::count(kMainsChoices.begin(), kMainsChoices.end(), id)
                || std::count(kBatteryChoices.begin(), kBatteryChoices.end(), id) || id == IDC_BATTERY_ANIM;
            if (!ruled)
                QVERIFY2(enabled(window, id), qPrintable(QString::number(id)));
        }
    });
}

void tst_PowerSaverDlg::enableClickAppliesTheRuleAtOnce()
{
    SettingsDialogRun run;
    run.dialog.m_bMainsEnable = 0;
    run.run([&](platform::DialogWindow& window) {
        QVERIFY(!enabled(window, IDC_MAINS_RAM));
        // An empty grace period makes reading the dialog's fields fail; the rule has to be applied
        // in spite of that.
        FakeUser::type(window, IDC_GRACE_PERIOD, "");
        FakeUser::click(window, IDC_MAINS_ENABLE);
        for (int id : kMainsChoices)
            QVERIFY(enabled(window, id));
        FakeUser::click(window, IDC_BATTERY_ENABLE);
        for (int id : kBatteryChoices)
            QVERIFY(!enabled(window, id));
    });
    // The invalid grace period was reported each time.
    QCOMPARE(run.harness.platform.alerts.boxes().size(), 2u);
}

void tst_PowerSaverDlg::graceFieldOnSaving_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("accepted");

    // The range is 0 to 60 with both ends accepted, and either button applies the same check.
    for (int button : {IDOK, IDC_APPLY}) {
        const char* name = button == IDOK ? "Suspend" : "Apply";
        QTest::addRow("%s 0", name) << "0" << button << true;
        QTest::addRow("%s 60", name) << "60" << button << true;
        QTest::addRow("%s 61", name) << "61" << button << false;
        QTest::addRow("%s empty", name) << "" << button << false;
        QTest::addRow("%s -1", name) << "-1" << button << false;
        QTest::addRow("%s abc", name) << "abc" << button << false;
        // 4294967296 is 2 to the power of 32: cut to 32 bits it would be 0, a valid period, so it
        // must be refused and not wrapped.
        QTest::addRow("%s beyond int", name) << "4294967296" << button << false;
    }
}

void tst_PowerSaverDlg::graceFieldOnSaving()
{
    QFETCH(QString, text);
    QFETCH(int, button);
    QFETCH(bool, accepted);

    SettingsDialogRun run;
    int focused = 0;
    bool ended = false;
    const INT_PTR result = run.run([&](platform::DialogWindow& window) {
        FakeUser::click(window, IDC_MAINS_ENABLE);  // unchecks mains suspending
        // Ticks the box, which turns m_bDosBox from 1 to 0, as a ticked probe is stored as 0.
        FakeUser::click(window, IDC_DOS_BOX);
        FakeUser::type(window, IDC_GRACE_PERIOD, text.toStdString());
        FakeUser::click(window, button);
        ended = !window.isVisible();
        focused = FakeUser::focusedControl(window);
    });

    const bool suspend = button == IDOK;
    // run() gives -1 when the callback has left the dialog open, as after Apply or a refused
    // value.
    QCOMPARE(result, INT_PTR(suspend && accepted ? IDOK : -1));
    QCOMPARE(ended, suspend && accepted);
    // The fields before the grace period take the new values either way.
    QCOMPARE(run.dialog.m_bMainsEnable, 0);
    // This field is read after the grace period, so a refused period stops before it and leaves
    // the old 1.
    QCOMPARE(run.dialog.m_bDosBox, accepted ? 0 : 1);
    if (accepted)
        QCOMPARE(run.dialog.m_nGracePeriod, text.toInt());
    // Apply writes all nine settings, changed or not; the other button leaves the profile alone.
    QCOMPARE(run.harness.platform.profile.writtenEntries.size(), !suspend && accepted ? 9u : 0u);
    QCOMPARE(run.harness.platform.alerts.boxes().size(), accepted ? 0u : 1u);
    // The user is taken back to the field at fault.
    if (!accepted)
        QCOMPARE(focused, IDC_GRACE_PERIOD);
}

void tst_PowerSaverDlg::applyStoresAndStaysOpen()
{
    SettingsDialogRun run;
    auto& profile = run.harness.platform.profile;
    const INT_PTR result = run.run([&](platform::DialogWindow& window) {
        FakeUser::click(window, IDC_BATTERY_FORCE);
        FakeUser::click(window, IDC_APPLY);
        QVERIFY(window.isVisible());
        // IDC_BATTERY_FORCE is the second button of its group, stored under Battery Nice as 1.
        QCOMPARE(profile.values.at("Settings/Battery Nice"), std::string("1"));
        FakeUser::type(window, IDC_GRACE_PERIOD, "30");
        FakeUser::click(window, IDC_APPLY);
        FakeUser::click(window, IDCANCEL);
    });
    QCOMPARE(result, INT_PTR(IDCANCEL));
    // Two Applies of nine entries each; the second writes the unchanged ones again.
    QCOMPARE(profile.writtenEntries.size(), 18u);
    QCOMPARE(profile.values.at("Settings/Grace Period"), std::string("30"));
    // Cancel does not take back what Apply has stored.
    QCOMPARE(run.harness.app.m_nGracePeriod, 30);
    QVERIFY(run.harness.platform.alerts.events.empty());
}

void tst_PowerSaverDlg::failedApplyKeepsTheUsersValues()
{
    SettingsDialogRun run;
    // Makes a write to the profile fail, so Apply cannot finish.
    run.harness.platform.profile.failAtWrite = 1;
    std::string shown;
    run.run([&](platform::DialogWindow& window) {
        FakeUser::type(window, IDC_GRACE_PERIOD, "45");
        FakeUser::click(window, IDC_APPLY);
        shown = FakeUser::text(window, IDC_GRACE_PERIOD);
    });
    // A failed save must not put the old value back into the field or the dialog object.
    QCOMPARE(shown, std::string("45"));
    QCOMPARE(run.dialog.m_nGracePeriod, 45);
    QCOMPARE(run.harness.alerts(),
             std::vector<std::string>{StartupHarness::text(IDS_SAVE_FAILED) + "|" + std::to_string(MB_ICONSTOP)});
}

// Every tooltip of the dialog's table is on its control, with its string, and
// comes up when the mouse rests there; no other control has one.
void tst_PowerSaverDlg::tooltips()
{
    std::map<int, UINT> table;
    for (const SettingsToolTip& tip : kSettingsToolTips) {
        // emplace fails on an id already there, so a control listed twice in the table is caught.
        QVERIFY2(table.emplace(tip.nIDControl, tip.nIDText).second, qPrintable(QString::number(tip.nIDControl)));
        QVERIFY2(!StartupHarness::text(tip.nIDText).empty(), qPrintable(QString::number(tip.nIDText)));
    }
    const platform::res::DialogTemplate* dialogTemplate = platform::res::findDialog(IDD_POWERSAVER_DIALOG);
    QVERIFY(dialogTemplate);
    // Comparing the two answers catches both a control that lacks its tip and one that should have
    // none.
    for (const platform::res::ControlTemplate& control : dialogTemplate->controls)
        QVERIFY2(table.contains(control.id) == wantsTip(control), qPrintable(QString::number(control.id)));

    SettingsDialogRun run;
    run.run([&](platform::DialogWindow& window) {
        platform::ToolTips* tips = platform::DesktopFrame::of(&window)->toolTips();
        QVERIFY(tips);
        for (int i = 0; i < window.childCount(); ++i) {
            platform::ControlWindow& control = *window.childAt(i);
            const auto found = table.find(control.controlId());
            const std::optional<std::string> text = tips->toolText(control);
            if (found == table.end())
                QVERIFY2(!text, qPrintable(QString::number(control.controlId())));
            else
                QCOMPARE(text.value_or("(none)"), StartupHarness::text(found->second));
        }
        // The mouse resting on a control, relayed by the dialog, picks its tip.
        for (const auto& [id, text] : table) {
            auto& control = dynamic_cast<platform::QtControlWindow&>(*window.child(id));
            // The event is sent straight to the widget, so neither the real pointer nor its place
            // on screen matters; 3, 3 lies just inside the control.
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), control.widget()->mapToGlobal(QPointF(3, 3)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(control.widget(), &move);
            QVERIFY2(tips->pendingTool() == &control, qPrintable(QString::number(id)));
        }
    });
}

void tst_PowerSaverDlg::lockedSettings_data()
{
    // Names as the profile has them, without the section that the test puts in front.
    QTest::addColumn<QStringList>("locked");
    QTest::addColumn<int>("storedGracePeriod");
    QTest::addColumn<int>("storedMainsMode");
    // The controls the locks must disable. Where the list is not empty, its first entry must be
    // one that has a tip, as lockedSettings moves the mouse over it.
    QTest::addColumn<std::vector<int>>("disabled");

    const std::vector<int> none;
    QTest::newRow("nothing locked") << QStringList() << 10 << 1 << none;
    // Out of the dialog's range: the user cannot change it, so it must not stop a save.
    QTest::newRow("grace period beyond the dialog's range")
        << QStringList{"Grace Period"} << 120 << 1 << std::vector<int>{IDC_GRACE_PERIOD, IDC_GRACE_SPIN};
    // A mode no button stands for: the group shows nothing, and the value must survive that.
    QTest::newRow("mains mode no button stands for")
        << QStringList{"Mains Mode"} << 10 << 2 << std::vector<int>{IDC_MAINS_RAM, IDC_MAINS_DISK};
    QTest::newRow("probes") << QStringList{"DOS Box", "Net Activity"} << 10 << 1
                            << std::vector<int>{IDC_DOS_BOX, IDC_NET_ACTIVITY};
    QTest::newRow("battery column") << QStringList{"Battery Enable", "Battery Mode", "Battery Nice"} << 10 << 1
                                    << std::vector<int>{IDC_BATTERY_ENABLE, IDC_BATTERY_RAM, IDC_BATTERY_DISK,
                                                        IDC_BATTERY_NICE, IDC_BATTERY_FORCE};
}

void tst_PowerSaverDlg::lockedSettings()
{
    QFETCH(QStringList, locked);
    QFETCH(int, storedGracePeriod);
    QFETCH(int, storedMainsMode);
    QFETCH(std::vector<int>, disabled);

    SettingsDialogRun run;
    // With no battery the rule would disable the battery choices by itself and hide what the locks
    // do.
    run.harness.platform.powerStatus.set(AC_LINE_ONLINE, BATTERY_FLAG_HIGH);
    auto& profile = run.harness.platform.profile;
    for (const QString& name : locked)
        profile.locked.insert("Settings/" + name.toStdString());
    // The order counts: locks and stored values first, then the application loads them, and only
    // then are they copied into the dialog, which would otherwise open with the settings from
    // before.
    run.harness.setSetting("Grace Period", storedGracePeriod);
    run.harness.setSetting("Mains Mode", storedMainsMode);
    run.harness.app.LoadSettings();
    CopySettingsToDialog(run.harness.app, run.dialog);

    run.run([&](platform::DialogWindow& window) {
        platform::ToolTips* tips = platform::DesktopFrame::of(&window)->toolTips();
        QVERIFY(tips);
        // Every setting's control is usable (the battery is present and both sources
        // enabled) unless its setting is locked; a locked one says who set it.
        for (const int id : {IDC_GRACE_PERIOD, IDC_GRACE_SPIN, IDC_MAINS_ENABLE, IDC_BATTERY_ENABLE, IDC_MAINS_RAM,
                             IDC_MAINS_DISK, IDC_BATTERY_RAM, IDC_BATTERY_DISK, IDC_MAINS_NICE, IDC_MAINS_FORCE,
                             IDC_BATTERY_NICE, IDC_BATTERY_FORCE, IDC_DOS_BOX, IDC_NET_ACTIVITY}) {
            const bool isLocked = std::ranges::find(disabled, id) != disabled.end();
            QVERIFY2(enabled(window, id) != isLocked, qPrintable(QString::number(id)));
            // The spin arrows have no tip, locked or not, so an empty result passes.
            const std::optional<std::string> tip = tips->toolText(*window.child(id));
            if (isLocked && tip)
                QCOMPARE(*tip, StartupHarness::text(IDS_TIP_LOCKED));
            else if (tip)
                QVERIFY2(*tip != StartupHarness::text(IDS_TIP_LOCKED), qPrintable(QString::number(id)));
        }
        // The tip shows on a disabled control too: the dialog still hears the mouse over it.
        if (!disabled.empty()) {
            auto& control = dynamic_cast<platform::QtControlWindow&>(*window.child(disabled.front()));
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), control.widget()->mapToGlobal(QPointF(3, 3)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(control.widget(), &move);
            QCOMPARE(tips->pendingTool(), &control);
        }
        // Clicking an enable box re-runs the rule, which must not free a locked control.
        FakeUser::click(window, IDC_MAINS_ENABLE);
        // The second click puts the box back, so Apply below writes the value it began with.
        FakeUser::click(window, IDC_MAINS_ENABLE);
        for (const int id : disabled)
            QVERIFY2(!enabled(window, id), qPrintable(QString::number(id)));
        FakeUser::click(window, IDC_APPLY);
        FakeUser::click(window, IDCANCEL);
    });
    // A period of 120 would be refused if typed, but a locked one raises no alert.
    QVERIFY(run.harness.platform.alerts.events.empty());
    // Apply writes every other value, in its order, and never a locked one.
    std::vector<std::string> expectedWrites;
    // The nine settings in the order Apply writes them. With the two probes locked seven are left,
    // with the battery column locked six.
    for (const char* name : {"Grace Period", "Battery Enable", "Battery Mode", "Battery Nice", "Mains Enable",
                             "DOS Box", "Net Activity", "Mains Mode", "Mains Nice"}) {
        if (!locked.contains(name))
            expectedWrites.emplace_back(name);
    }
    QCOMPARE(profile.writtenEntries, expectedWrites);
    // The running program goes on with the administrator's values.
    QCOMPARE(run.harness.app.m_nGracePeriod, storedGracePeriod);
    QCOMPARE(run.harness.app.m_nMainsMode, storedMainsMode);
}

void tst_PowerSaverDlg::controlsSitWhereTheTemplatePutsThem()
{
    const platform::res::DialogTemplate* dialogTemplate = platform::res::findDialog(IDD_POWERSAVER_DIALOG);
    SettingsDialogRun run;
    run.run([&](platform::DialogWindow& window) {
        auto& dialog = dynamic_cast<platform::QtDialogWindow&>(window);
        // The base units follow from the dialog's font.
        const QFontMetrics metrics(dialog.widget()->font());
        // The average over 52 letters, rounded: a total of 338 pixels gives 6.5 and so 7, where
        // cutting would give 6.
        const int baseX =
            qRound(metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0);
        // Built from the measured font rather than taken from the dialog, so that the dialog's own
        // units are checked too.
        const platform::DialogUnits units(baseX, metrics.height());
        QCOMPARE(dialog.widget()->size(), QSize(units.toPixelsX(235), units.toPixelsY(198)));
        QCOMPARE(dialog.widget()->windowTitle(), QString("Torpora"));
        QVERIFY(dialog.widget()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!dialog.widget()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.childCount(), 29);
        for (int i = 0; i < window.childCount(); ++i) {
            // Window and template list the controls in the same order, so one index serves both.
            const auto& control = dialogTemplate->controls[static_cast<size_t>(i)];
            QCOMPARE(window.childAt(i)->controlId(), control.id);
            if (control.id == IDC_GRACE_PERIOD || control.id == IDC_GRACE_SPIN)
                continue;  // the spin arrows take the right end of the edit's place
            QCOMPARE(dynamic_cast<platform::QtControlWindow&>(*window.childAt(i)).widget()->geometry(),
                     units.toPixels(control.x, control.y, control.cx, control.cy));
        }
        auto* edit = dynamic_cast<platform::QtControlWindow&>(*window.child(IDC_GRACE_PERIOD)).widget();
        auto* spin = dynamic_cast<platform::QtControlWindow&>(*window.child(IDC_GRACE_SPIN)).widget();
        QCOMPARE(edit->geometry().left(), units.toPixelsX(121));
        // right() is the last pixel inside, left plus width less 1: a place 40 pixels wide that
        // starts at 100 ends at 139.
        QCOMPARE(spin->geometry().right(), edit->geometry().left() + units.toPixelsX(27) - 1);
        QVERIFY(!edit->geometry().intersects(spin->geometry()));
    });
}

// The horizontal base unit is the letters' average width rounded, not cut: seen
// at the pixel sizes where that average has a fraction of a half or more.
void tst_PowerSaverDlg::baseUnitIsTheRoundedLetterWidth()
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int roundedUp = 0;
    for (int pixels = 8; pixels <= 40; ++pixels) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(pixels);
        const double average = QFontMetrics(font).horizontalAdvance(letters) / 52.0;
        // Below a half, rounding and cutting agree, 6.4 giving 6 either way, so such a size proves
        // nothing.
        if (average - std::floor(average) < 0.5)
            continue;
        ++roundedUp;
        QCOMPARE(platform::DialogUnits(font).baseX(), static_cast<int>(std::ceil(average)));
    }
    // Without this the test would pass on a font for which each size was passed over.
    QVERIFY2(roundedUp > 0, "no pixel size gave an average width with a fraction of a half or more");
}

void tst_PowerSaverDlg::tabOrderFollowsTheTemplate()
{
    SettingsDialogRun run;
    std::vector<int> order;
    int arrowTarget = 0;
    run.run([&](platform::DialogWindow& window) {
        auto* dialog = dynamic_cast<platform::QtDialogWindow&>(window).widget();
        auto* ram = dynamic_cast<platform::QtControlWindow&>(*window.child(IDC_MAINS_RAM)).widget();
        // A widget holds the keyboard focus only in the active window, so the dialog is made
        // active first.
        QApplication::setActiveWindow(dialog);
        ram->setFocus();
        QTest::keyClick(ram, Qt::Key_Down);
        arrowTarget = FakeUser::focusedControl(window);
        QWidget* first = dynamic_cast<platform::QtControlWindow&>(*window.child(IDC_MAINS_ENABLE)).widget();
        QWidget* widget = first;
        // Walks the chain once around, noting the ids of controls and passing over widgets that
        // are none. The limit of 40 stops a chain that does not come back to its start; the dialog
        // has 29 controls.
        do {
            for (int i = 0; i < window.childCount(); ++i)
                if (dynamic_cast<platform::QtControlWindow*>(window.childAt(i))->widget() == widget)
                    order.push_back(window.childAt(i)->controlId());
            widget = widget->nextInFocusChain();
        } while (widget && widget != first && widget != dialog && order.size() < 40);
    });
    // Qt's focus chain runs in template order; the arrows move within a radio group.
    const std::vector<int> expected = {IDC_MAINS_ENABLE, IDC_MAINS_RAM,    IDC_MAINS_NICE,   IDC_BATTERY_ENABLE,
                                       IDC_BATTERY_RAM,  IDC_BATTERY_NICE, IDC_GRACE_PERIOD, IDC_DOS_BOX,
                                       IDC_NET_ACTIVITY, IDC_ABOUT,        IDC_HELP_BUTTON,  IDOK,
                                       IDC_APPLY,        IDCANCEL};
    // The chain also holds labels, frames and the other buttons of each group. They are left out,
    // so what is compared is the order of the tab stops among each other, with a group standing at
    // its first button.
    std::vector<int> tabStops;
    for (int id : order)
        if (std::count(expected.begin(), expected.end(), id))
            tabStops.push_back(id);
    QCOMPARE(tabStops, expected);
    QCOMPARE(arrowTarget, IDC_MAINS_DISK);
}

void tst_PowerSaverDlg::tabGoesOnFromWhereTheFocusIs_data()
{
    // clang-format off
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("clicked");  // else the focus is put there
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("focused");

    // The first run's settings: to disk, applications first.
    QTest::newRow("into a group, at its checked button") << IDC_MAINS_ENABLE << false << true << IDC_MAINS_DISK;
    // The focus is on the second button of its group; Tab must leave the group and not go back to
    // its first button.
    QTest::newRow("from a second button on") << IDC_MAINS_DISK << false << true << IDC_MAINS_NICE;
    // The click also checks the button, so the group's checked one is no longer that of the stored
    // settings.
    QTest::newRow("from a button just clicked on") << IDC_MAINS_FORCE << true << true << IDC_BATTERY_ENABLE;
    QTest::newRow("back into a group, at its checked button")
        << IDC_BATTERY_ENABLE << false << false << IDC_MAINS_NICE;
    QTest::newRow("back from a second button") << IDC_BATTERY_DISK << false << false << IDC_BATTERY_ENABLE;
    // The order is a ring, with the mains enable box coming after Cancel.
    QTest::newRow("past the last control to the first") << IDCANCEL << false << true << IDC_MAINS_ENABLE;
    QTest::newRow("before the first control to the last") << IDC_MAINS_ENABLE << false << false << IDCANCEL;
    // clang-format on
}

void tst_PowerSaverDlg::tabGoesOnFromWhereTheFocusIs()
{
    QFETCH(int, from);
    QFETCH(bool, clicked);
    QFETCH(bool, forward);
    QFETCH(int, focused);

    SettingsDialogRun run;
    int reached = 0;
    run.run([&](platform::DialogWindow& window) {
        QApplication::setActiveWindow(dynamic_cast<platform::QtDialogWindow&>(window).widget());
        QWidget* control = dynamic_cast<platform::QtControlWindow&>(*window.child(from)).widget();
        // A click checks the button and moves the focus; setFocus moves the focus and leaves the
        // check where it was. The point 4 pixels in, at half height, falls on the button's
        // indicator.
        if (clicked)
            QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(4, control->height() / 2));
        else
            control->setFocus(Qt::MouseFocusReason);
        // The key goes to the widget that has the focus, as a real one would. Qt reports Shift+Tab
        // as a key of its own, Key_Backtab.
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
        reached = FakeUser::focusedControl(window);
    });
    QCOMPARE(reached, focused);
}

void tst_PowerSaverDlg::windowMenuOffersTheAboutBox()
{
    SettingsDialogRun run;
    std::vector<UINT> shownDialogs;
    // Called for each modal dialog, and a second time from within itself: choosing the About item
    // opens the box before choose() returns. The template id tells the two apart.
    run.harness.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        shownDialogs.push_back(session.templateId());
        if (session.templateId() == IDD_ABOUTBOX) {
            FakeUser::click(session.window(), IDOK);
            return;
        }
        platform::Menu* menu = platform::DesktopFrame::of(&session.window())->systemMenu();
        QVERIFY(menu);
        const int last = menu->itemCount() - 1;
        // Id 0 is the separator that sets the About item off from the entries above it.
        QCOMPARE(menu->itemId(last - 1), 0u);
        QCOMPARE(menu->itemId(last), static_cast<UINT>(IDM_ABOUTBOX));
        QCOMPARE(menu->itemText(last), StartupHarness::text(IDS_ABOUT_MENU));
        menu->choose(IDM_ABOUTBOX);
        // Ends the settings dialog as Cancel does, which the result below relies on.
        menu->choose(SC_CLOSE);
    };
    QCOMPARE(run.dialog.DoModal(), INT_PTR(IDCANCEL));
    QCOMPARE(shownDialogs, (std::vector<UINT>{IDD_POWERSAVER_DIALOG, IDD_ABOUTBOX}));
}

void tst_PowerSaverDlg::shiftF10OpensTheWindowMenu_data()
{
    QTest::addColumn<int>("focused");

    QTest::newRow("on a check box") << IDC_MAINS_ENABLE;
    QTest::newRow("on a radio button") << IDC_MAINS_DISK;
    QTest::newRow("on the default button") << IDOK;
}

void tst_PowerSaverDlg::shiftF10OpensTheWindowMenu()
{
    QFETCH(int, focused);

    SettingsDialogRun run;
    QStringList items;
    run.run([&](platform::DialogWindow& window) {
        auto* dialog = dynamic_cast<platform::QtDialogWindow&>(window).widget();
        QApplication::setActiveWindow(dialog);
        QWidget* control = dynamic_cast<platform::QtControlWindow&>(*window.child(focused)).widget();
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
        // The menu is open without blocking the test, so its texts are read here and it is closed
        // before the dialog goes. With no menu the list stays empty.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                items << action->text();
            menu->close();
        }
    });
    QVERIFY2(!items.isEmpty(), "no menu opened");
    QCOMPARE(items.last(), QString::fromStdString(StartupHarness::text(IDS_ABOUT_MENU)));
}

void tst_PowerSaverDlg::spinArrowsMoveTheGracePeriod()
{
    SettingsDialogRun run;
    // One below the arrows' upper end: Up gives 100 and a second Up stays there. The arrows thus
    // reach beyond the 60 that saving accepts.
    run.dialog.m_nGracePeriod = 99;
    std::vector<std::string> shown;
    run.run([&](platform::DialogWindow& window) {
        auto* edit = dynamic_cast<platform::QtControlWindow&>(*window.child(IDC_GRACE_PERIOD)).widget();
        QTest::keyClick(edit, Qt::Key_Up);
        shown.push_back(FakeUser::text(window, IDC_GRACE_PERIOD));
        QTest::keyClick(edit, Qt::Key_Up);
        shown.push_back(FakeUser::text(window, IDC_GRACE_PERIOD));
        FakeUser::type(window, IDC_GRACE_PERIOD, "0");
        // 0 is the lower end, so Down changes nothing.
        QTest::keyClick(edit, Qt::Key_Down);
        shown.push_back(FakeUser::text(window, IDC_GRACE_PERIOD));
        // Typing is limited to digits.
        QTest::keyClicks(edit, "-x5");
        // The minus and the x are dropped and the 5 is added after the 0, giving 05.
        shown.push_back(FakeUser::text(window, IDC_GRACE_PERIOD));
    });
    QCOMPARE(shown, (std::vector<std::string>{"100", "100", "0", "05"}));
}

void tst_PowerSaverDlg::minimizedDialogDrawsItsIcon()
{
    SettingsDialogRun run;
    QImage picture;
    HICON dragIcon = nullptr;
    run.run([&](platform::DialogWindow& window) {
        auto* dialog = dynamic_cast<platform::QtDialogWindow&>(window).widget();
        dialog->setWindowState(Qt::WindowMinimized);
        // grab() draws the widget into a picture, which works for a window that is not on the
        // screen.
        picture = dialog->grab().toImage();
        // The answer to this message is the icon's handle carried in an integer.
        dragIcon = reinterpret_cast<HICON>(window.events()->onMessage(WM_QUERYDRAGICON, 0, 0));
    });
    // The program's icon is built in: a dialog without one is a fault, not a build without it.
    QVERIFY2(run.dialog.m_hIcon, "the dialog loaded no icon");
    QCOMPARE(dragIcon, run.dialog.m_hIcon);
    // Only the icon is drawn, in the middle: the controls' places are plain background.
    const QColor background = picture.pixelColor(1, 1);
    const QPoint centre(picture.width() / 2, picture.height() / 2);
    bool iconDrawn = false;
    // Tries 21 pixels across the middle and stops at the first that differs, since the icon may be
    // clear at the very centre.
    for (int dx = -10; dx <= 10 && !iconDrawn; ++dx)
        iconDrawn = picture.pixelColor(centre + QPoint(dx, 0)) != background;
    QVERIFY(iconDrawn);
}

void tst_PowerSaverDlg::probeBoxIsTickedWhileItsProbeRuns_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("afterClick");

    // The stored value is turned round: 0 means the probe runs and the box is ticked, and the
    // other values mean off. A click gives 1 from 0, and 0 from either 1 or 2.
    QTest::newRow("probe on") << 0 << true << 1;
    QTest::newRow("probe off") << 1 << false << 0;
    QTest::newRow("probe off by another value") << 2 << false << 0;
}

void tst_PowerSaverDlg::probeBoxIsTickedWhileItsProbeRuns()
{
    QFETCH(int, stored);
    QFETCH(bool, ticked);
    QFETCH(int, afterClick);

    SettingsDialogRun run;
    run.dialog.m_bDosBox = stored;
    run.dialog.m_bNetActivity = stored;
    // Set to the wrong answer, so that the test fails if the callback never runs.
    bool dosBoxTicked = !ticked;
    bool netTicked = !ticked;
    run.run([&](platform::DialogWindow& window) {
        dosBoxTicked = FakeUser::isChecked(window, IDC_DOS_BOX);
        netTicked = FakeUser::isChecked(window, IDC_NET_ACTIVITY);
        // Only this box is clicked; the other shows what saving does to one left alone.
        FakeUser::click(window, IDC_DOS_BOX);
        FakeUser::click(window, IDOK);
    });
    QCOMPARE(dosBoxTicked, ticked);
    QCOMPARE(netTicked, ticked);
    QCOMPARE(run.dialog.m_bDosBox, afterClick);
    // An untouched box keeps its probe as it was: on stays 0, off is stored as 1.
    QCOMPARE(run.dialog.m_bNetActivity, stored == 0 ? 0 : 1);
}

QTEST_MAIN(tst_PowerSaverDlg)
#include "tst_powersaverdlg.moc"
