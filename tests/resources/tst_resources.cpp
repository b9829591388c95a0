/*
 * Looks up dialogs, controls and strings by number in the resource tables and compares their
 * geometry, style bits and text with what the program needs. The data-driven tests take their rows
 * from the slot of the same name ending in _data; the others walk the main dialog or the symbols
 * parsed out of the resource header. Controls are handled as pointers into the tables, not copies,
 * so comparing two addresses tells whether they are the same control. The order of controls in a
 * dialog is itself under test, because it decides both the tab order and the extent of the radio
 * groups.
 */
#include <QFile>
#include <QMap>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <algorithm>

#include "platform/WinStyles.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"

using namespace platform::res;

namespace {

// A string_view need not end in a zero byte, so the length is passed along with the pointer. The
// bytes are read as UTF-8.
QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The rectangle covers x to x + cx - 1, and contains() accepts touching edges. In a dialog 100
// wide, a control at x 60 with cx 40 ends at 99 and fits; with cx 41 it ends at 100 and does not.
// A rectangle whose width and height are both 0 is contained in nothing.
QRect rectOf(const ControlTemplate& control)
{
    return QRect(control.x, control.y, control.cx, control.cy);
}

// Gives the first control with that id, or null if there is none. For IDC_STATIC, which may occur
// several times, that is simply the first in template order. The pointer leads into
// dialog.controls and is valid as long as that list is.
const ControlTemplate* controlOf(const DialogTemplate& dialog, int id)
{
    const auto found = std::ranges::find(dialog.controls, id, &ControlTemplate::id);
    return found == dialog.controls.end() ? nullptr : &*found;
}

// The etched frame that holds a control: the column it belongs to.
const ControlTemplate* frameAround(const DialogTemplate& dialog, const ControlTemplate& inner)
{
    for (const ControlTemplate& control : dialog.controls) {
        // The low bits of a static's style hold one type number, not separate flags.
        // SS_ETCHEDFRAME is 0x12 and SS_ICON is 0x03; they share bit 0x02, so the type has to be
        // masked out and compared as a whole. The first frame in template order that encloses the
        // control wins.
        if (control.className == "static" && (control.style & SS_TYPEMASK) == SS_ETCHEDFRAME
            && rectOf(control).contains(rectOf(inner)))
            return &control;
    }
    return nullptr;
}

// The names resource.h defines that start with prefix, with the text of their numbers.
QMap<QString, QString> symbols(const QString& prefix)
{
    // A header that can't be opened and one without matching names both give an empty map, so
    // callers check for entries before they loop over it.
    QFile header(QStringLiteral(TORPORA_RESOURCE_HEADER));
    if (!header.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // With the prefix "IDC_", a line "#define IDC_X 0x3E8" yields the pair "IDC_X" and "0x3E8".
    // The multiline option lets ^ and $ match at line ends instead of just the ends of the file. A
    // value with a sign or parentheses, or with a comment after it, does not match, and its name
    // is left out.
    const QRegularExpression define("^#define\\s+(" + prefix + "\\w+)\\s+(\\w+)\\s*$",
                                    QRegularExpression::MultilineOption);
    QMap<QString, QString> found;
    for (const QRegularExpressionMatch& match : define.globalMatch(QString::fromUtf8(header.readAll())))
        found.insert(match.captured(1), match.captured(2));
    return found;
}

// The mains control beside each battery control of the same setting.
const QList<std::pair<int, int>> kColumnTwins = {
    {IDC_MAINS_ENABLE, IDC_BATTERY_ENABLE}, {IDC_MAINS_RAM, IDC_BATTERY_RAM},     {IDC_MAINS_DISK, IDC_BATTERY_DISK},
    {IDC_MAINS_NICE, IDC_BATTERY_NICE},     {IDC_MAINS_FORCE, IDC_BATTERY_FORCE}, {IDC_MAINS_ANIM, IDC_BATTERY_ANIM},
};

}  // namespace

// The dialog templates and strings of res/Torpora.rc as the program finds them:
// the properties the program relies on, checked on the tables themselves.
class tst_Resources final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of declaration. Before a test it calls the matching
    // _data slot, then runs the test once per row. A new test has to be declared here to be run.
    void templates_data();
    void templates();
    void dialogStyles_data();
    void dialogStyles();
    void everyControlSymbolIsInOneDialog();
    void radioGroups_data();
    void radioGroups();
    void tabOrder();
    void columnsLineUp();
    void controlsOnTheirFaces_data();
    void controlsOnTheirFaces();
    void controlStyles_data();
    void controlStyles();
    void pictures_data();
    void pictures();
    void everyStringSymbolHasAString();
    void wording_data();
    void wording();
};

void tst_Resources::templates_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("About box") << IDD_ABOUTBOX;
    QTest::newRow("main dialog") << IDD_POWERSAVER_DIALOG;
    QTest::newRow("countdown") << IDD_COUNTDOWN;
}

// Each dialog has a caption and a font of normal weight, and its controls are
// visible children, enabled, inside it and with ids of their own.
void tst_Resources::templates()
{
    QFETCH(int, id);
    const DialogTemplate* dialog = findDialog(id);
    // QVERIFY and QCOMPARE return from the slot when they fail, so the lines below run with a
    // dialog that was found.
    QVERIFY(dialog);
    QVERIFY(!dialog->caption.empty());
    QVERIFY(!dialog->fontFace.empty());
    QVERIFY(dialog->fontPointSize > 0);
    QCOMPARE(dialog->fontWeight, 400);
    QVERIFY(!dialog->fontItalic);
    QVERIFY(!dialog->controls.empty());

    const QRect client(0, 0, dialog->cx, dialog->cy);
    QSet<int> ids;
    for (const ControlTemplate& control : dialog->controls) {
        const QString name = QString("control %1 \"%2\"").arg(control.id).arg(toQString(control.text));
        // WS_DISABLED is in the mask but not in the expected value, so the comparison demands that
        // it is clear as well as that the other two are set.
        QCOMPARE(control.style & (WS_CHILD | WS_VISIBLE | WS_DISABLED), DWORD(WS_CHILD | WS_VISIBLE));
        QVERIFY2(client.contains(rectOf(control)), qPrintable(name + " lies outside its dialog"));
        // IDC_STATIC may be repeated, so such controls drop out here, after the style and position
        // checks but before the one for duplicates.
        if (control.id == IDC_STATIC)
            continue;
        QVERIFY2(!ids.contains(control.id), qPrintable(name + " twice"));
        ids.insert(control.id);
    }
}

void tst_Resources::dialogStyles_data()
{
    // clang-format off
    QTest::addColumn<int>("id");
    // The bits in required must all be set and those in forbidden all clear; a bit in neither is
    // left open, as WS_VISIBLE is for the countdown.
    QTest::addColumn<quint32>("required");
    QTest::addColumn<quint32>("forbidden");
    // The values streamed into a row must have the exact type of their column, hence the quint32
    // casts and 0u. A 0 here demands nothing, since masking with 0 gives 0 whatever the dialog
    // has.
    QTest::addColumn<quint32>("exRequired");

    // The minimize and maximize bits have the same values as WS_GROUP and WS_TABSTOP. On a dialog
    // they mean the boxes in the caption, on a control the group start and the tab stop.
    QTest::newRow("main dialog: a window of its own that minimizes but does not maximize")
        << IDD_POWERSAVER_DIALOG << quint32(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)
        << quint32(WS_MAXIMIZEBOX | WS_THICKFRAME | DS_CENTER | DS_SYSMODAL) << quint32(WS_EX_APPWINDOW);
    QTest::newRow("countdown: system-modal, centred, in front")
        << IDD_COUNTDOWN << quint32(DS_SYSMODAL | DS_CENTER | DS_SETFOREGROUND | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        << quint32(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME) << 0u;
    QTest::newRow("About box: a modal frame")
        << IDD_ABOUTBOX << quint32(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
        << quint32(WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_VISIBLE) << 0u;
    // clang-format on
}

void tst_Resources::dialogStyles()
{
    QFETCH(int, id);
    QFETCH(quint32, required);
    QFETCH(quint32, forbidden);
    QFETCH(quint32, exRequired);
    const DialogTemplate* dialog = findDialog(id);
    QVERIFY(dialog);
    // The whole mask is compared because WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. A test
    // for nonzero would accept a dialog with just one of them.
    QCOMPARE(quint32(dialog->style & required), required);
    QCOMPARE(quint32(dialog->style & forbidden), 0u);
    QCOMPARE(quint32(dialog->exStyle & exRequired), exRequired);
}

// Every control the program names is in one dialog, so no lookup of it comes back empty.
void tst_Resources::everyControlSymbolIsInOneDialog()
{
    const QMap<QString, QString> controls = symbols("IDC_");
    QVERIFY(controls.contains("IDC_GRACE_PERIOD"));
    for (auto symbol = controls.begin(); symbol != controls.end(); ++symbol) {
        if (symbol.key() == "IDC_STATIC")
            continue;
        bool isNumber = false;
        // Base 0 lets the prefix decide, so "1000" and "0x3E8" both give 1000. A symbol defined as
        // the name of another symbol is no number and fails the next check.
        const int number = symbol.value().toInt(&isNumber, 0);
        QVERIFY2(isNumber, qPrintable(symbol.key()));
        // Counts dialogs, not controls: a dialog adds 1 if it has the id at all. An id used twice
        // within one dialog is caught by templates() instead.
        int dialogs = 0;
        for (const int id : {IDD_ABOUTBOX, IDD_POWERSAVER_DIALOG, IDD_COUNTDOWN})
            dialogs += controlOf(*findDialog(id), number) != nullptr;
        QVERIFY2(dialogs == 1, qPrintable(QString("%1 is in %2 dialogs").arg(symbol.key()).arg(dialogs)));
    }
}

void tst_Resources::radioGroups_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    // Data exchange counts a group's buttons from its first: index 0, then 1.
    QTest::newRow("mains mode") << IDC_MAINS_RAM << IDC_MAINS_DISK;
    QTest::newRow("battery mode") << IDC_BATTERY_RAM << IDC_BATTERY_DISK;
    QTest::newRow("mains niceness") << IDC_MAINS_NICE << IDC_MAINS_FORCE;
    QTest::newRow("battery niceness") << IDC_BATTERY_NICE << IDC_BATTERY_FORCE;
}

// A group runs from a control that starts one up to the next that does: each
// holds its two auto radio buttons, in the order of their indices, and nothing else.
void tst_Resources::radioGroups()
{
    QFETCH(int, first);
    QFETCH(int, second);
    const DialogTemplate* dialog = findDialog(IDD_POWERSAVER_DIALOG);
    QVERIFY(dialog);
    // An iterator rather than the pointer from controlOf(), because the scan below goes on from
    // this control through those that follow it.
    const auto start = std::ranges::find(dialog->controls, first, &ControlTemplate::id);
    QVERIFY(start != dialog->controls.end());
    QCOMPARE(start->style & (WS_GROUP | WS_TABSTOP), DWORD(WS_GROUP | WS_TABSTOP));
    QList<int> group;
    // The first button carries WS_GROUP itself, so it is exempt from the stop condition. For the
    // mains niceness the scan takes IDC_MAINS_NICE and IDC_MAINS_FORCE and stops at
    // IDC_BATTERY_ENABLE, which starts the next group.
    for (auto control = start; control != dialog->controls.end(); ++control) {
        if (control != start && (control->style & WS_GROUP))
            break;
        QCOMPARE(toQString(control->className), QString("button"));
        // The button type is a number in the low four bits: BS_AUTORADIOBUTTON is 9 and
        // BS_AUTOCHECKBOX is 3. Both have bit 1 set, so the masked value is compared as a whole.
        QCOMPARE(control->style & BS_TYPEMASK, DWORD(BS_AUTORADIOBUTTON));
        group.append(control->id);
    }
    QCOMPARE(group, QList<int>({first, second}));

    // Framed together by a group box, whose title says what the two choose.
    const auto frames = [&](const ControlTemplate& box) {
        // The etched column frame also encloses the buttons but is not counted: its type 0x12
        // leaves 2 under the button mask, while BS_GROUPBOX is 7. The second button is known to
        // exist, as the comparison of the group has passed.
        return (box.style & BS_TYPEMASK) == BS_GROUPBOX && rectOf(box).contains(rectOf(*controlOf(*dialog, first)))
            && rectOf(box).contains(rectOf(*controlOf(*dialog, second)));
    };
    // Exactly one, so a second group box around the same pair fails just as a missing one does.
    QCOMPARE(std::ranges::count_if(dialog->controls, frames), 1);
}

// Tab goes down the mains column, then the battery column, then the settings
// of both and the buttons; the dialog opens on the first, the mains
// "Enable Suspending." box. The spin arrows take the edit before them as buddy
// and are no tab stop of their own.
void tst_Resources::tabOrder()
{
    // Tab follows the order of the controls in the template, so one walk through the list visits
    // the tab stops as the key would.
    const DialogTemplate* dialog = findDialog(IDD_POWERSAVER_DIALOG);
    QVERIFY(dialog);
    // The animations serve as markers: the frame around each one is taken as the frame of its
    // column.
    const ControlTemplate* mainsFrame = frameAround(*dialog, *controlOf(*dialog, IDC_MAINS_ANIM));
    const ControlTemplate* batteryFrame = frameAround(*dialog, *controlOf(*dialog, IDC_BATTERY_ANIM));
    QVERIFY(mainsFrame && batteryFrame && mainsFrame != batteryFrame);

    // 0: the mains column, 1: the battery column, 2: the rest.
    int region = 0;
    bool first = true;
    for (const ControlTemplate& control : dialog->controls) {
        if (!(control.style & WS_TABSTOP))
            continue;
        if (first)
            QCOMPARE(control.id, IDC_MAINS_ENABLE);
        first = false;
        const ControlTemplate* frame = frameAround(*dialog, control);
        // Both frames are known not to be null, so a control without a frame, for which
        // frameAround() gives null, matches neither and falls into region 2.
        const int in = frame == mainsFrame ? 0 : frame == batteryFrame ? 1 : 2;
        // The region may stay or grow but not go back: 0, 0, 1, 1, 2 passes, while 0, 1, 0 fails
        // at the third control.
        QVERIFY2(in >= region, qPrintable(QString("control %1 out of the tab order").arg(control.id)));
        region = in;
    }
    // The walk has to end outside the columns, among the shared settings and buttons.
    QCOMPARE(region, 2);

    const auto spin = std::ranges::find(dialog->controls, IDC_GRACE_SPIN, &ControlTemplate::id);
    // Ruling out begin() keeps std::prev within the list, and ruling out end() means the control
    // was found.
    QVERIFY(spin != dialog->controls.begin() && spin != dialog->controls.end());
    // UDS_AUTOBUDDY makes the arrows adopt the control just before them, so a control inserted
    // between the two would become the buddy in place of the edit.
    QCOMPARE(std::prev(spin)->id, IDC_GRACE_PERIOD);
    QCOMPARE(toQString(spin->className), QString("msctls_updown32"));
    QCOMPARE(spin->style & (UDS_AUTOBUDDY | UDS_SETBUDDYINT | WS_TABSTOP), DWORD(UDS_AUTOBUDDY | UDS_SETBUDDYINT));
}

// The two columns hold the same controls: each battery control stands at the
// height of its mains twin, all shifted by the same distance, inside its own frame.
void tst_Resources::columnsLineUp()
{
    const DialogTemplate* dialog = findDialog(IDD_POWERSAVER_DIALOG);
    QVERIFY(dialog);
    const ControlTemplate* mainsFrame = frameAround(*dialog, *controlOf(*dialog, IDC_MAINS_ANIM));
    const ControlTemplate* batteryFrame = frameAround(*dialog, *controlOf(*dialog, IDC_BATTERY_ANIM));
    QVERIFY(mainsFrame && batteryFrame);
    // With the mains frame at x 7 and cx 150 and the battery frame at x 160, the shift is 153. It
    // is at least 150, so the frames don't overlap, and a mains control at x 15 needs its twin at
    // x 168.
    const int shift = batteryFrame->x - mainsFrame->x;
    QVERIFY(shift >= mainsFrame->cx);
    // The x positions agree by the way shift is computed; what this really compares is the top
    // edge, the width and the height.
    QCOMPARE(QRect(rectOf(*mainsFrame)).translated(shift, 0), rectOf(*batteryFrame));
    // SS_SUNKEN is a flag outside the type bits, so frameAround() does not look at it and it needs
    // a check of its own.
    QCOMPARE(mainsFrame->style & SS_SUNKEN, DWORD(SS_SUNKEN));
    QCOMPARE(batteryFrame->style & SS_SUNKEN, DWORD(SS_SUNKEN));
    for (const auto& [mainsId, batteryId] : kColumnTwins) {
        const ControlTemplate* mains = controlOf(*dialog, mainsId);
        const ControlTemplate* battery = controlOf(*dialog, batteryId);
        QVERIFY(mains && battery);
        const QString name = QString("%1 and %2").arg(mainsId).arg(batteryId);
        QVERIFY2(frameAround(*dialog, *mains) == mainsFrame, qPrintable(name));
        QVERIFY2(frameAround(*dialog, *battery) == batteryFrame, qPrintable(name));
        // Left edge, top and height have to agree; the widths may differ.
        QVERIFY2(battery->x == mains->x + shift && battery->y == mains->y && battery->cy == mains->cy,
                 qPrintable(name));
        // Alike but for where groups start, which the radio groups decide.
        QCOMPARE(battery->style & ~DWORD(WS_GROUP), mains->style & ~DWORD(WS_GROUP));
    }
}

void tst_Resources::controlsOnTheirFaces_data()
{
    // The dialog is part of the row because an id alone can be ambiguous: IDCANCEL is the button
    // of the countdown and also Quit in the main dialog.
    QTest::addColumn<int>("dialogId");
    QTest::addColumn<int>("innerId");
    QTest::addColumn<int>("outerId");

    QTest::newRow("countdown seconds on the button") << IDD_COUNTDOWN << IDC_SECONDS << IDCANCEL;
}

// A text the program writes onto a button's face lies within the button.
void tst_Resources::controlsOnTheirFaces()
{
    QFETCH(int, dialogId);
    QFETCH(int, innerId);
    QFETCH(int, outerId);
    const DialogTemplate* dialog = findDialog(dialogId);
    QVERIFY(dialog);
    const ControlTemplate* inner = controlOf(*dialog, innerId);
    const ControlTemplate* outer = controlOf(*dialog, outerId);
    QVERIFY(inner && outer);
    QVERIFY(rectOf(*outer).contains(rectOf(*inner)));
}

void tst_Resources::controlStyles_data()
{
    // clang-format off
    QTest::addColumn<int>("dialogId");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("className");
    // The mask picks the bits a row decides on, and style gives their expected values. A bit in
    // the mask but missing from style must be clear: the grace period must be neither ES_MULTILINE
    // nor ES_READONLY. Bits outside the mask are not looked at.
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("style");
    // Unlike style, this is compared without a mask, so 0 means that the control has no extended
    // style at all.
    QTest::addColumn<quint32>("exStyle");

    const int main = IDD_POWERSAVER_DIALOG;
    constexpr quint32 buttonType = BS_TYPEMASK;
    QTest::newRow("mains enable: a check box that ticks itself, its label in lines")
        << main << IDC_MAINS_ENABLE << QString("button") << quint32(buttonType | BS_MULTILINE)
        << quint32(BS_AUTOCHECKBOX | BS_MULTILINE) << 0u;
    // The type is left out of the mask here, since radioGroups() already checks that this is an
    // auto radio button.
    QTest::newRow("mains niceness: its long label in lines")
        << main << IDC_MAINS_NICE << QString("button") << quint32(BS_MULTILINE) << quint32(BS_MULTILINE) << 0u;
    QTest::newRow("MS-DOS box probe: a check box that ticks itself")
        << main << IDC_DOS_BOX << QString("button") << buttonType << quint32(BS_AUTOCHECKBOX) << 0u;
    QTest::newRow("network probe: a check box that ticks itself")
        << main << IDC_NET_ACTIVITY << QString("button") << buttonType << quint32(BS_AUTOCHECKBOX) << 0u;
    // Without WS_GROUP here the mains niceness group would run on into the battery column. The
    // other style bits are compared with the mains twin in columnsLineUp().
    QTest::newRow("battery enable ends the mains niceness group")
        << main << IDC_BATTERY_ENABLE << QString("button") << quint32(WS_GROUP) << quint32(WS_GROUP) << 0u;
    QTest::newRow("grace period: digits only, ends the battery niceness group")
        << main << IDC_GRACE_PERIOD << QString("edit")
        << quint32(ES_NUMBER | ES_MULTILINE | ES_READONLY | WS_GROUP | WS_TABSTOP)
        << quint32(ES_NUMBER | WS_GROUP | WS_TABSTOP) << 0u;
    QTest::newRow("spin arrows: beside their buddy, with the arrow keys")
        << main << IDC_GRACE_SPIN << QString("msctls_updown32") << quint32(UDS_ALIGNRIGHT | UDS_ARROWKEYS)
        << quint32(UDS_ALIGNRIGHT | UDS_ARROWKEYS) << 0u;
    QTest::newRow("About starts the button group")
        << main << IDC_ABOUT << QString("button") << quint32(buttonType | WS_GROUP) << quint32(BS_PUSHBUTTON | WS_GROUP) << 0u;
    // BS_PUSHBUTTON is 0 and BS_DEFPUSHBUTTON is 1. No bit marks a plain push button, so the rows
    // for Apply and Quit work just because the whole type is masked out and compared with 0.
    QTest::newRow("Suspend is the default button")
        << main << IDOK << QString("button") << buttonType << quint32(BS_DEFPUSHBUTTON) << 0u;
    QTest::newRow("Apply is no default button") << main << IDC_APPLY << QString("button") << buttonType << quint32(BS_PUSHBUTTON) << 0u;
    QTest::newRow("Quit is no default button") << main << IDCANCEL << QString("button") << buttonType << quint32(BS_PUSHBUTTON) << 0u;
    QTest::newRow("mains animation does not play by itself")
        << main << IDC_MAINS_ANIM << QString("SysAnimate32") << quint32(ACS_CENTER | ACS_TRANSPARENT | ACS_AUTOPLAY | WS_TABSTOP)
        << quint32(ACS_CENTER | ACS_TRANSPARENT) << 0u;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM together.
    // Comparing the full masks rejects a button that has one bit of a pair.
    QTest::newRow("countdown button: its text in lines, centred, in a modal frame")
        << IDD_COUNTDOWN << IDCANCEL << QString("button") << quint32(BS_TYPEMASK | BS_MULTILINE | BS_CENTER | BS_VCENTER | WS_TABSTOP)
        << quint32(BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER | WS_TABSTOP)
        << quint32(WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE);
    QTest::newRow("countdown seconds: read-only, no border, no tab stop")
        << IDD_COUNTDOWN << IDC_SECONDS << QString("edit")
        << quint32(ES_RIGHT | ES_MULTILINE | ES_READONLY | WS_BORDER | WS_TABSTOP)
        << quint32(ES_RIGHT | ES_MULTILINE | ES_READONLY) << 0u;
    QTest::newRow("About e-mail: read-only, scrolls, no tab stop")
        << IDD_ABOUTBOX << IDC_EMAIL << QString("edit") << quint32(ES_AUTOHSCROLL | ES_MULTILINE | ES_READONLY | WS_TABSTOP)
        << quint32(ES_AUTOHSCROLL | ES_READONLY) << 0u;
    // A multiline edit wraps its text when ES_AUTOHSCROLL is absent. The e-mail row has the same
    // mask with the opposite values for these two bits: one line that scrolls sideways.
    QTest::newRow("About web address: read-only, wraps, no tab stop")
        << IDD_ABOUTBOX << IDC_WEB_ADDRESS << QString("edit") << quint32(ES_AUTOHSCROLL | ES_MULTILINE | ES_READONLY | WS_TABSTOP)
        << quint32(ES_MULTILINE | ES_READONLY) << 0u;
    // clang-format on
}

void tst_Resources::controlStyles()
{
    QFETCH(int, dialogId);
    QFETCH(int, id);
    QFETCH(quint32, mask);
    const DialogTemplate* dialog = findDialog(dialogId);
    QVERIFY(dialog);
    const ControlTemplate* control = controlOf(*dialog, id);
    QVERIFY(control);
    // QTEST fetches the expected value from the named column, which is why these columns have no
    // QFETCH. The class comes first because the same style bits mean different things in different
    // classes.
    QTEST(toQString(control->className), "className");
    QTEST(quint32(control->style & mask), "style");
    QTEST(quint32(control->exStyle), "exStyle");
}

void tst_Resources::pictures_data()
{
    QTest::addColumn<int>("imageId");
    QTest::addColumn<quint32>("style");

    // The test masks the type and both image flags, so the bitmaps must have all three parts,
    // while the icon row demands that the two flags are clear.
    constexpr quint32 bitmap = SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZEIMAGE;
    QTest::newRow("left bitmap") << IDB_ABOUT_LEFT << bitmap;
    QTest::newRow("right bitmap") << IDB_ABOUT_RIGHT << bitmap;
    QTest::newRow("application icon") << IDR_MAINFRAME << quint32(SS_ICON);
}

// The About box shows each picture once, at its real size.
void tst_Resources::pictures()
{
    QFETCH(int, imageId);
    const DialogTemplate* dialog = findDialog(IDD_ABOUTBOX);
    QVERIFY(dialog);
    // A count of 1 also guarantees that the find below reaches a control and not the end of the
    // list.
    QCOMPARE(std::ranges::count(dialog->controls, imageId, &ControlTemplate::imageId), 1);
    const ControlTemplate& control = *std::ranges::find(dialog->controls, imageId, &ControlTemplate::imageId);
    QCOMPARE(toQString(control.className), QString("static"));
    QVERIFY(control.text.empty());
    QTEST(quint32(control.style & (SS_TYPEMASK | SS_CENTERIMAGE | SS_REALSIZEIMAGE)), "style");
}

void tst_Resources::everyStringSymbolHasAString()
{
    const QMap<QString, QString> strings = symbols("IDS_");
    QVERIFY(!strings.isEmpty());
    for (auto symbol = strings.begin(); symbol != strings.end(); ++symbol) {
        bool isNumber = false;
        const uint id = symbol.value().toUInt(&isNumber, 0);
        QVERIFY2(isNumber, qPrintable(symbol.key()));
        // Null means the table has no entry for the number. An empty entry fails too, as it would
        // leave the user without a message.
        const std::string_view* text = findString(id);
        QVERIFY2(text && !text->empty(), qPrintable(symbol.key() + " has no string"));
    }
}

void tst_Resources::wording_data()
{
    // clang-format off
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("text");

    // The table is compared before formatting, so the %s placeholders count as text. Here their
    // number matters as well as the wording, because the caller has to supply one argument for
    // each.
    QTest::newRow("help failure") << uint(IDS_HELP_FAILED)
                                  << "The help file failed to open.\n\nPlease ensure the file "
                                     "\"%s Help.Doc\" is\nin the same directory as \"%s.Exe\".";
    QTest::newRow("help document") << uint(IDS_HELP_FILE) << "%s Help.Doc";
    QTest::newRow("About title") << uint(IDS_ABOUT_TITLE) << "Torpora v1.07";
    QTest::newRow("no power source")
        << uint(IDS_NO_POWER_SOURCE)
        << "Failed to determine the power supply mode of your computer.\nAborting.";
    QTest::newRow("status unreadable")
        << uint(IDS_NO_APM)
        << "There seems to be a problem with the\nAdvanced Power Management on your\ncomputer. "
           "Please ensure that it is installed.";
    // clang-format on
}

void tst_Resources::wording()
{
    QFETCH(uint, id);
    const std::string_view* text = findString(id);
    QVERIFY(text);
    QTEST(toQString(*text), "text");
}

// The tests read tables and a header and create no windows, so an application object without a GUI
// is enough. The moc include that follows is needed because the class with Q_OBJECT is defined in
// this source file.
QTEST_GUILESS_MAIN(tst_Resources)
#include "tst_resources.moc"
