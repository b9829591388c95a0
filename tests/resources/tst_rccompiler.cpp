/*
 * Checks a resource script compiler from both ends. For valid input, the tables built from the
 * fixture script are looked up by ID and compared field by field with the data rows here, so a
 * change to the fixture needs the same change in these rows. For faulty input, each row's script
 * is written to a temporary folder and the compiler is run on it as a separate process, which must
 * end with the exact message and no output file.
 */
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/WinStyles.h"
#include "platform/resources/Resources.h"

using namespace platform::res;

namespace {

// The style every control has before its keyword's defaults.
constexpr quint32 kChild = WS_CHILD | WS_VISIBLE;

// The length is passed along because a string_view need not end in a zero byte.
QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Returns a reference, so it cannot use QVERIFY, which returns without a value; qFatal ends the
// run instead of letting a null pointer be followed.
const DialogTemplate& fixtureDialog()
{
    const DialogTemplate* dialog = findDialog(200);
    if (!dialog)
        qFatal("the fixture dialog is missing");
    return *dialog;
}

}  // namespace

// The fixture script is compiled into this test by the build, exactly as the program's script
// is; the faulty scripts are run through the compiler here.
class tst_RcCompiler final : public QObject {
    Q_OBJECT

private slots:
    void dialogHeader_data();
    void dialogHeader();
    void controls_data();
    void controls();
    void strings_data();
    void strings();
    void binaries_data();
    void binaries();
    void absentResourcesAreNotFound();
    void errors_data();
    void errors();
};

void tst_RcCompiler::dialogHeader_data()
{
    // clang-format off
    QTest::addColumn<int>("id");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<quint32>("style");
    QTest::addColumn<quint32>("exStyle");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fontFace");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("controlCount");

    // The last value, 20, matches the control rows below with indexes 0 to 19; a control added to
    // the fixture changes this count too.
    QTest::newRow("DIALOGEX with every option")
        << 200 << QRect(10, 20, 200, 100) << quint32(WS_POPUP | WS_CAPTION | DS_SETFONT)
        << quint32(WS_EX_TOPMOST) << QString("Fixture \"dialog\"") << QString("Face Name") << 9
        << 700 << true << 20;
    // 0xC9 is 201. With no options in the script, the expected style is the compiler's own
    // default, without DS_SETFONT, and the font fields are empty or 0.
    QTest::newRow("DIALOG with braces and no options, hex ID")
        << 0xC9 << QRect(0, 0, 50, 40) << quint32(WS_POPUP | WS_BORDER | WS_SYSMENU)
        << quint32(0) << QString() << QString() << 0 << 0 << false << 0;
    // clang-format on
}

void tst_RcCompiler::dialogHeader()
{
    QFETCH(int, id);
    const DialogTemplate* dialog = findDialog(id);
    QVERIFY(dialog);
    // QTEST compares with the named column of the current row and needs exactly that column's
    // type, hence the casts to quint32 and int here.
    QTEST(QRect(dialog->x, dialog->y, dialog->cx, dialog->cy), "rect");
    QTEST(quint32(dialog->style), "style");
    QTEST(quint32(dialog->exStyle), "exStyle");
    QTEST(toQString(dialog->caption), "caption");
    QTEST(toQString(dialog->fontFace), "fontFace");
    QTEST(dialog->fontPointSize, "pointSize");
    QTEST(dialog->fontWeight, "weight");
    QTEST(dialog->fontItalic, "italic");
    QTEST(int(dialog->controls.size()), "controlCount");
}

void tst_RcCompiler::controls_data()
{
    // clang-format off
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("imageId");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<quint32>("style");
    QTest::addColumn<quint32>("exStyle");

    // Four different numbers, so that swapped coordinates or sizes would show.
    const QRect rect(1, 2, 3, 4);
    // The index is the control's place in the fixture dialog, so the rows follow the script's
    // order. Extended styles are written 0u because the column is unsigned and a plain 0 would be
    // an int.
    QTest::newRow("PUSHBUTTON") << 0 << 101 << "button" << "Push" << 0 << rect
                                << quint32(kChild | BS_PUSHBUTTON | WS_TABSTOP) << 0u;
    QTest::newRow("DEFPUSHBUTTON") << 1 << 102 << "button" << "Default" << 0 << rect
                                   << quint32(kChild | BS_DEFPUSHBUTTON | WS_TABSTOP) << 0u;
    QTest::newRow("CHECKBOX") << 2 << 103 << "button" << "Check" << 0 << rect
                              << quint32(kChild | BS_CHECKBOX | WS_TABSTOP) << 0u;
    QTest::newRow("AUTOCHECKBOX") << 3 << 104 << "button" << "Auto check" << 0 << rect
                                  << quint32(kChild | BS_AUTOCHECKBOX | WS_TABSTOP) << 0u;
    QTest::newRow("RADIOBUTTON") << 4 << 105 << "button" << "Radio" << 0 << rect
                                 << quint32(kChild | BS_RADIOBUTTON | WS_TABSTOP) << 0u;
    // Unlike RADIOBUTTON above, this keyword brings no WS_TABSTOP.
    QTest::newRow("AUTORADIOBUTTON, no tab stop") << 5 << 106 << "button" << "Auto radio" << 0
                                                  << rect << quint32(kChild | BS_AUTORADIOBUTTON)
                                                  << 0u;
    QTest::newRow("GROUPBOX") << 6 << 107 << "button" << "Group" << 0 << rect
                              << quint32(kChild | BS_GROUPBOX) << 0u;
    // SS_LEFT is 0 and adds no bit; it is written to set the row apart from the right-aligned and
    // centred ones. The three text keywords bring WS_GROUP instead of a tab stop.
    QTest::newRow("LTEXT") << 7 << 108 << "static" << "Left" << 0 << rect
                           << quint32(kChild | SS_LEFT | WS_GROUP) << 0u;
    QTest::newRow("RTEXT") << 8 << 109 << "static" << "Right" << 0 << rect
                           << quint32(kChild | SS_RIGHT | WS_GROUP) << 0u;
    QTest::newRow("CTEXT") << 9 << 110 << "static" << "Centre" << 0 << rect
                           << quint32(kChild | SS_CENTER | WS_GROUP) << 0u;
    QTest::newRow("EDITTEXT") << 10 << 111 << "edit" << "" << 0 << rect
                              << quint32(kChild | ES_LEFT | WS_BORDER | WS_TABSTOP) << 0u;
    // The image goes into imageId and the text stays empty. A size left out of the script is
    // stored as 0 by 0.
    QTest::newRow("ICON by name, without size") << 11 << 112 << "static" << "" << 128
                                                << QRect(5, 6, 0, 0) << quint32(kChild | SS_ICON)
                                                << 0u;
    // Compare AUTOCHECKBOX above: the same button style there comes with WS_TABSTOP, which CONTROL
    // does not add.
    QTest::newRow("CONTROL adds only WS_CHILD and WS_VISIBLE, class in lower case")
        << 12 << 113 << "button" << "Custom" << 0 << rect << quint32(kChild | BS_AUTOCHECKBOX)
        << 0u;
    QTest::newRow("CONTROL keeps a common control's class, extended style")
        << 13 << 114 << "msctls_updown32" << "" << 0 << rect << quint32(kChild | UDS_ARROWKEYS)
        << quint32(WS_EX_STATICEDGE);
    // Against the EDITTEXT row, WS_BORDER and WS_TABSTOP are gone while the child and visible bits
    // remain.
    QTest::newRow("NOT removes default bits") << 14 << 115 << "edit" << "" << 0 << rect
                                              << quint32(kChild | ES_MULTILINE)
                                              << quint32(WS_EX_CLIENTEDGE);
    // With the last row, this fixes the order of evaluation: style terms apply from left to right,
    // so the later of a set and a NOT on the same bit decides.
    QTest::newRow("a bit set after NOT stays set")
        << 15 << 116 << "button" << "Not, then set" << 0 << rect
        << quint32(kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP) << 0u;
    // A number in place of the text becomes the image ID, here 152, and leaves the text empty. The
    // ID and x must also keep their minus sign.
    QTest::newRow("numeric text from a name, negative x") << 16 << -1 << "static" << "" << 152
                                                          << QRect(-1, 2, 3, 4)
                                                          << quint32(kChild | SS_BITMAP) << 0u;
    QTest::newRow("numeric text, parenthesised style")
        << 17 << -1 << "static" << "" << 7 << rect
        << quint32(kChild | SS_BITMAP | SS_CENTERIMAGE) << 0u;
    // The names are combined before the ID is stored: 152 | 0x1000 is 4096 + 152, or 4248.
    QTest::newRow("ID from a combined name, numeric style with suffix")
        << 18 << (152 | 0x1000) << "SysAnimate32" << "Animation" << 0 << rect
        << quint32(kChild | ACS_AUTOPLAY) << 0u;
    QTest::newRow("a bit set before NOT is cleared again")
        << 19 << 117 << "button" << "Set, then not" << 0 << rect
        << quint32(kChild | BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP) << 0u;
    // clang-format on
}

void tst_RcCompiler::controls()
{
    QFETCH(int, index);
    const DialogTemplate& dialog = fixtureDialog();
    // A row whose control the fixture lacks fails here instead of reading past the end of the
    // list.
    QVERIFY(index < int(dialog.controls.size()));
    const ControlTemplate& control = dialog.controls[index];
    QTEST(control.id, "id");
    QTEST(toQString(control.className), "className");
    QTEST(toQString(control.text), "text");
    QTEST(control.imageId, "imageId");
    QTEST(QRect(control.x, control.y, control.cx, control.cy), "rect");
    QTEST(quint32(control.style), "style");
    QTEST(quint32(control.exStyle), "exStyle");
}

void tst_RcCompiler::strings_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("text");

    // Both ways to write a quote inside a string, a backslash before it or the quote doubled, give
    // a single quote character.
    QTest::newRow("escapes and doubled quotes")
        << 1u << "tab\there\nnew line, back\\slash, \"escaped\" and \"doubled\" quotes";
    QTest::newRow("comma between ID and text") << 2u << "written with a comma";
    QTest::newRow("UTF-8 bytes") << 3u << QString::fromUtf8("UTF-8 is kept as written: café, 10 €");
    // An empty string is still a resource: its lookup must return a pointer to empty text, unlike
    // ID 5 below, which is not found at all.
    QTest::newRow("empty") << 4u << "";
}

void tst_RcCompiler::strings()
{
    QFETCH(uint, id);
    const std::string_view* text = findString(id);
    QVERIFY(text);
    QTEST(toQString(*text), "text");
}

void tst_RcCompiler::binaries_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("file");

    QTest::newRow("every byte value") << "AVI" << 300 << "clip.bin";
    // The file has no bytes, yet the entry must exist, so a lookup that treated size 0 as missing
    // would fail.
    QTest::newRow("empty file, custom type stored in upper case") << "CUSTOM" << 7 << "empty.bin";
}

void tst_RcCompiler::binaries()
{
    QFETCH(QString, type);
    QFETCH(int, id);
    QFETCH(QString, file);
    QFile expected(QStringLiteral(FIXTURE_DIR "/") + file);
    QVERIFY(expected.open(QIODevice::ReadOnly));

    const BinaryResource* binary = findBinary(type.toStdString(), id);
    QVERIFY(binary);
    // Built with an explicit size, so a zero byte in the data does not cut it short.
    const QByteArray embedded(reinterpret_cast<const char*>(binary->data.data()), qsizetype(binary->data.size()));
    QCOMPARE(embedded, expected.readAll());
}

void tst_RcCompiler::absentResourcesAreNotFound()
{
    QVERIFY(!findDialog(999));
    QVERIFY(!findString(5));
    // Type and number form the key together. 300 exists as AVI and 7 as CUSTOM, so either number
    // under another type must find nothing.
    QVERIFY(!findBinary("ICON", 300));
    QVERIFY(!findBinary("AVI", 7));
}

// Each message holds the file, the line counted from 1 and the cause, so adding or removing a line
// in a script shifts the expected number. An empty header means that none is passed.
void tst_RcCompiler::errors_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown name in a script")
        << QByteArray("1 DIALOGEX 0, 0, 10, 10\nBEGIN\n    PUSHBUTTON \"x\", IDC_NOPE, 0, 0, 1, 1\nEND\n")
        << QByteArray() << "bad.rc:3: unknown name 'IDC_NOPE'";
    // The script is empty, so the header's definitions are evaluated even when nothing uses them,
    // and the error names the header's own line.
    QTest::newRow("unknown name in a header")
        << QByteArray() << QByteArray("#pragma once\n#define IDC_A (IDC_B | 1)\n")
        << "ids.h:2: unknown name 'IDC_B'";
    // The comma is missing after the first 0, so the error names the token found in its place, the
    // second 0.
    QTest::newRow("syntax error")
        << QByteArray("1 DIALOGEX 0 0, 10, 10\n") << QByteArray()
        << "bad.rc:1: expected ',', found '0'";
    // DIALOG and DIALOGEX share one range of IDs, so the different keyword does not make the
    // second one distinct.
    QTest::newRow("duplicate dialog")
        << QByteArray("1 DIALOG 0, 0, 10, 10\n{\n}\n1 DIALOGEX 0, 0, 20, 20\n{\n}\n") << QByteArray()
        << "bad.rc:4: duplicate dialog 1 (first defined at line 1)";
    QTest::newRow("duplicate string, once by name")
        << QByteArray("STRINGTABLE\nBEGIN\n    5 \"one\"\n    IDS_A \"two\"\nEND\n")
        << QByteArray("#define IDS_A 5\n")
        << "bad.rc:4: duplicate string 5 (first defined at line 3)";
    // A string must close on its own line; the error points to where it was opened, not to the end
    // of the script.
    QTest::newRow("unterminated string")
        << QByteArray("STRINGTABLE\nBEGIN\n    1 \"open\nEND\n") << QByteArray()
        << "bad.rc:3: unterminated string";
    QTest::newRow("missing binary file")
        << QByteArray("\n1 AVI \"missing.avi\"\n") << QByteArray()
        << "bad.rc:2: cannot read binary file 'missing.avi'";
    // clang-format on
}

void tst_RcCompiler::errors()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, header);
    QFETCH(QString, message);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // Succeeds only if all bytes were accepted. The file closes when the lambda returns, so its
    // content is flushed before the compiler starts.
    const auto writeFile = [&](const QString& name, const QByteArray& content) {
        QFile file(directory.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    QVERIFY(writeFile("bad.rc", script));
    QStringList arguments{"--header", TORPORA_STYLES_HEADER};
    if (!header.isEmpty()) {
        QVERIFY(writeFile("ids.h", header));
        arguments << "--header"
                  << "ids.h";
    }
    arguments << "--output"
              << "out.cpp"
              << "bad.rc";

    QProcess compiler;
    // The file names passed are relative, so they resolve in the temporary folder and the messages
    // carry bare names such as bad.rc, as the rows expect.
    compiler.setWorkingDirectory(directory.path());
    compiler.start(TORPORA_RC, arguments);
    // Also false if the compiler could not be started, not just after the 60 seconds.
    QVERIFY(compiler.waitForFinished(60000));
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(compiler.exitStatus(), QProcess::NormalExit);
    QCOMPARE(compiler.exitCode(), 1);
    // The whole error output is compared, so a second message after the first would fail the row.
    QCOMPARE(QString::fromUtf8(compiler.readAllStandardError()).trimmed(), message);
    // A failed run must leave nothing the build could take for a finished output.
    QVERIFY(!QFile::exists(directory.filePath("out.cpp")));
}

QTEST_GUILESS_MAIN(tst_RcCompiler)
#include "tst_rccompiler.moc"
