#include <QFile>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "platform/WinStyles.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"

using namespace platform::res;

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window and dialog bits a template's own style decides.
constexpr quint32 kDialogStyleMask = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX
    | WS_MAXIMIZEBOX | DS_MODALFRAME | DS_SYSMODAL | DS_CENTER | DS_SETFOREGROUND | DS_ABSALIGN;

}  // namespace

// The dialog templates and strings of res/Torpora.rc as the program finds them.
class tst_Resources final : public QObject {
    Q_OBJECT

private slots:
    void templates_data();
    void templates();
    void mainDialogOrder_data();
    void mainDialogOrder();
    void rectangles_data();
    void rectangles();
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
    // clang-format off
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fontFace");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<quint32>("style");
    QTest::addColumn<quint32>("exStyle");
    QTest::addColumn<int>("controlCount");

    QTest::newRow("About box") << IDD_ABOUTBOX << "About" << "MS Sans Serif" << 8
                               << QRect(0, 0, 277, 135)
                               << quint32(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
                               << 0u << 10;
    QTest::newRow("main dialog")
        << IDD_POWERSAVER_DIALOG << "Torpora" << "MS Sans Serif" << 8 << QRect(0, 0, 235, 198)
        << quint32(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)
        << quint32(WS_EX_APPWINDOW | WS_EX_CLIENTEDGE) << 29;
    QTest::newRow("countdown")
        << IDD_COUNTDOWN << "Impending Suspend:" << "Arial" << 14 << QRect(0, 0, 71, 44)
        << quint32(DS_SYSMODAL | DS_CENTER | DS_SETFOREGROUND | DS_ABSALIGN | WS_POPUP | WS_CAPTION
                   | WS_SYSMENU)
        << 0u << 2;
    // clang-format on
}

void tst_Resources::templates()
{
    QFETCH(int, id);
    const DialogTemplate* dialog = findDialog(id);
    QVERIFY(dialog);
    QTEST(toQString(dialog->caption), "caption");
    QTEST(toQString(dialog->fontFace), "fontFace");
    QTEST(dialog->fontPointSize, "pointSize");
    QCOMPARE(dialog->fontWeight, 400);
    QVERIFY(!dialog->fontItalic);
    QTEST(QRect(dialog->x, dialog->y, dialog->cx, dialog->cy), "rect");
    QTEST(quint32(dialog->style & kDialogStyleMask), "style");
    QTEST(quint32(dialog->exStyle), "exStyle");
    QTEST(int(dialog->controls.size()), "controlCount");

    QSet<int> ids;
    for (const ControlTemplate& control : dialog->controls) {
        QCOMPARE(control.style & (WS_CHILD | WS_VISIBLE | WS_DISABLED), DWORD(WS_CHILD | WS_VISIBLE));
        if (control.id == IDC_STATIC)
            continue;
        QVERIFY2(!ids.contains(control.id), qPrintable(QString("control %1 twice").arg(control.id)));
        ids.insert(control.id);
    }
}

void tst_Resources::mainDialogOrder_data()
{
    // clang-format off
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("className");

    // The template order is the tab order and decides the radio groups and the spin's buddy.
    const QList<std::pair<int, const char*>> order = {
        {IDC_MAINS_ENABLE, "button"},   {IDC_MAINS_RAM, "button"},
        {IDC_MAINS_DISK, "button"},     {IDC_MAINS_NICE, "button"},
        {IDC_MAINS_FORCE, "button"},    {IDC_BATTERY_ENABLE, "button"},
        {IDC_BATTERY_RAM, "button"},    {IDC_BATTERY_DISK, "button"},
        {IDC_BATTERY_NICE, "button"},   {IDC_BATTERY_FORCE, "button"},
        {IDC_GRACE_PERIOD, "edit"},     {IDC_GRACE_SPIN, "msctls_updown32"},
        {IDC_DOS_BOX, "button"},        {IDC_NET_ACTIVITY, "button"},
        {IDC_ABOUT, "button"},          {IDC_HELP_BUTTON, "button"},
        {IDOK, "button"},               {IDC_APPLY, "button"},
        {IDCANCEL, "button"},           {IDC_STATIC, "button"},
        {IDC_STATIC, "button"},         {IDC_STATIC, "button"},
        {IDC_STATIC, "button"},         {IDC_STATIC, "static"},
        {IDC_STATIC, "static"},         {IDC_MAINS_ANIM, "SysAnimate32"},
        {IDC_BATTERY_ANIM, "SysAnimate32"}, {IDC_STATIC, "static"},
        {IDC_STATIC, "static"},
    };
    for (int index = 0; index < order.size(); ++index)
        QTest::addRow("#%d", index + 1) << index << order[index].first << order[index].second;
    // clang-format on
}

void tst_Resources::mainDialogOrder()
{
    QFETCH(int, index);
    const DialogTemplate* dialog = findDialog(IDD_POWERSAVER_DIALOG);
    QVERIFY(dialog);
    QVERIFY(index < int(dialog->controls.size()));
    QTEST(dialog->controls[index].id, "id");
    QTEST(toQString(dialog->controls[index].className), "className");
}

void tst_Resources::rectangles_data()
{
    QTest::addColumn<int>("dialogId");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("rect");

    QTest::newRow("grace period edit") << IDD_POWERSAVER_DIALOG << 10 << QRect(121, 135, 27, 12);
    QTest::newRow("spin arrows") << IDD_POWERSAVER_DIALOG << 11 << QRect(150, 135, 11, 15);
    QTest::newRow("battery frame") << IDD_POWERSAVER_DIALOG << 23 << QRect(120, 5, 110, 125);
    QTest::newRow("mains animation") << IDD_POWERSAVER_DIALOG << 25 << QRect(10, 10, 30, 30);
    QTest::newRow("countdown button") << IDD_COUNTDOWN << 0 << QRect(5, 5, 60, 35);
    QTest::newRow("countdown seconds on the button") << IDD_COUNTDOWN << 1 << QRect(14, 18, 10, 10);
    QTest::newRow("About OK") << IDD_ABOUTBOX << 0 << QRect(120, 115, 36, 13);
}

void tst_Resources::rectangles()
{
    QFETCH(int, dialogId);
    QFETCH(int, index);
    const DialogTemplate* dialog = findDialog(dialogId);
    QVERIFY(dialog);
    QVERIFY(index < int(dialog->controls.size()));
    const ControlTemplate& control = dialog->controls[index];
    QTEST(QRect(control.x, control.y, control.cx, control.cy), "rect");
}

void tst_Resources::controlStyles_data()
{
    // clang-format off
    QTest::addColumn<int>("dialogId");
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("style");
    QTest::addColumn<quint32>("exStyle");

    const int main = IDD_POWERSAVER_DIALOG;
    constexpr quint32 button = BS_TYPEMASK | BS_MULTILINE | WS_GROUP | WS_TABSTOP;
    QTest::newRow("mains enable: first tab stop")
        << main << 0 << button << quint32(BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP) << 0u;
    QTest::newRow("mains RAM starts a group")
        << main << 1 << button << quint32(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP) << 0u;
    QTest::newRow("mains disk joins it") << main << 2 << button << quint32(BS_AUTORADIOBUTTON) << 0u;
    QTest::newRow("mains niceness starts a group")
        << main << 3 << button << quint32(BS_AUTORADIOBUTTON | BS_MULTILINE | WS_GROUP | WS_TABSTOP)
        << 0u;
    QTest::newRow("mains force joins it") << main << 4 << button << quint32(BS_AUTORADIOBUTTON) << 0u;
    QTest::newRow("battery enable ends the mains niceness group")
        << main << 5 << button << quint32(BS_AUTOCHECKBOX | BS_MULTILINE | WS_GROUP | WS_TABSTOP)
        << 0u;
    QTest::newRow("battery RAM starts a group")
        << main << 6 << button << quint32(BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP) << 0u;
    QTest::newRow("battery force joins the niceness group")
        << main << 9 << button << quint32(BS_AUTORADIOBUTTON) << 0u;
    QTest::newRow("grace period: digits only, ends the battery niceness group")
        << main << 10
        << quint32(ES_NUMBER | ES_AUTOHSCROLL | ES_MULTILINE | ES_READONLY | WS_BORDER | WS_GROUP
                   | WS_TABSTOP)
        << quint32(ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP) << 0u;
    QTest::newRow("spin arrows: buddy styles, no tab stop")
        << main << 11 << quint32(0xFFFF | WS_GROUP | WS_TABSTOP)
        << quint32(UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS) << 0u;
    QTest::newRow("About starts the button group")
        << main << 14 << button << quint32(BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP) << 0u;
    QTest::newRow("Suspend is the default button")
        << main << 16 << button << quint32(BS_DEFPUSHBUTTON | WS_TABSTOP) << 0u;
    QTest::newRow("group box") << main << 19 << button << quint32(BS_GROUPBOX) << 0u;
    QTest::newRow("battery frame") << main << 23 << quint32(SS_TYPEMASK | SS_SUNKEN)
                                   << quint32(SS_ETCHEDFRAME | SS_SUNKEN) << 0u;
    QTest::newRow("mains animation does not play by itself")
        << main << 25 << quint32(ACS_CENTER | ACS_TRANSPARENT | ACS_AUTOPLAY | WS_TABSTOP)
        << quint32(ACS_CENTER | ACS_TRANSPARENT) << 0u;
    QTest::newRow("grace period label") << main << 27 << quint32(SS_TYPEMASK | WS_GROUP)
                                        << quint32(SS_LEFT | WS_GROUP) << 0u;
    QTest::newRow("countdown button")
        << IDD_COUNTDOWN << 0 << quint32(BS_TYPEMASK | BS_MULTILINE | BS_CENTER | BS_VCENTER | WS_TABSTOP)
        << quint32(BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER | WS_TABSTOP)
        << quint32(WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE);
    QTest::newRow("countdown seconds: read-only, no border, no tab stop")
        << IDD_COUNTDOWN << 1
        << quint32(ES_RIGHT | ES_MULTILINE | ES_READONLY | WS_BORDER | WS_TABSTOP)
        << quint32(ES_RIGHT | ES_MULTILINE | ES_READONLY) << 0u;
    QTest::newRow("About e-mail: read-only, scrolls, no tab stop")
        << IDD_ABOUTBOX << 7 << quint32(ES_AUTOHSCROLL | ES_MULTILINE | ES_READONLY | WS_TABSTOP)
        << quint32(ES_AUTOHSCROLL | ES_READONLY) << 0u;
    QTest::newRow("About web address: read-only, wraps, no tab stop")
        << IDD_ABOUTBOX << 8 << quint32(ES_AUTOHSCROLL | ES_MULTILINE | ES_READONLY | WS_TABSTOP)
        << quint32(ES_MULTILINE | ES_READONLY) << 0u;
    // clang-format on
}

void tst_Resources::controlStyles()
{
    QFETCH(int, dialogId);
    QFETCH(int, index);
    QFETCH(quint32, mask);
    const DialogTemplate* dialog = findDialog(dialogId);
    QVERIFY(dialog);
    QVERIFY(index < int(dialog->controls.size()));
    const ControlTemplate& control = dialog->controls[index];
    QTEST(quint32(control.style & mask), "style");
    QTEST(quint32(control.exStyle), "exStyle");
}

void tst_Resources::pictures_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("imageId");
    QTest::addColumn<quint32>("style");

    constexpr quint32 bitmap = SS_BITMAP | SS_CENTERIMAGE | SS_REALSIZEIMAGE;
    QTest::newRow("left bitmap") << 4 << IDB_ABOUT_LEFT << bitmap;
    QTest::newRow("right bitmap") << 5 << IDB_ABOUT_RIGHT << bitmap;
    QTest::newRow("application icon") << 9 << IDR_MAINFRAME << quint32(SS_ICON);
}

void tst_Resources::pictures()
{
    QFETCH(int, index);
    const DialogTemplate* dialog = findDialog(IDD_ABOUTBOX);
    QVERIFY(dialog);
    QVERIFY(index < int(dialog->controls.size()));
    const ControlTemplate& control = dialog->controls[index];
    QCOMPARE(toQString(control.className), QString("static"));
    QVERIFY(control.text.empty());
    QTEST(control.imageId, "imageId");
    QTEST(quint32(control.style & (SS_TYPEMASK | SS_CENTERIMAGE | SS_REALSIZEIMAGE)), "style");
}

void tst_Resources::everyStringSymbolHasAString()
{
    QFile header(QStringLiteral(TORPORA_RESOURCE_HEADER));
    QVERIFY(header.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression define(QStringLiteral(R"(^#define\s+(IDS_\w+)\s+(\w+)\s*$)"),
                                    QRegularExpression::MultilineOption);
    int symbols = 0;
    for (const QRegularExpressionMatch& match : define.globalMatch(QString::fromUtf8(header.readAll()))) {
        bool isNumber = false;
        const uint id = match.captured(2).toUInt(&isNumber, 0);
        QVERIFY2(isNumber, qPrintable(match.captured(0)));
        const std::string_view* text = findString(id);
        QVERIFY2(text && !text->empty(), qPrintable(match.captured(1) + " has no string"));
        ++symbols;
    }
    QVERIFY(symbols > 0);
}

void tst_Resources::wording_data()
{
    // clang-format off
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("text");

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

QTEST_GUILESS_MAIN(tst_Resources)
#include "tst_resources.moc"
