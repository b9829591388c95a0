// Every text of the three dialogs fits its control with the one font family the
// machine has. CTest runs this once per family and scale factor: the family in
// TORPORA_TEST_FONT_FAMILY, the scale in QT_SCALE_FACTOR.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <cstdlib>
#include <memory>

#include "platform/WinStyles.h"
#include "platform/fake/FakeUser.h"
#include "platform/qt/QtControlWindow.h"
#include "platform/qt/QtDialogWindow.h"
#include "res/resource.h"
#include "tests/ui/DialogLook.h"
#include "tests/ui/SettingsDialogRun.h"

namespace {

// Stays empty when main could not cut the process down to the tested family; initTestCase then
// skips the run instead of failing it.
QString g_family;

// Drops the ampersands that mark access keys and keeps the literal ones. A doubled ampersand is
// parked as the control character 1 first, as the removal would otherwise take both halves: "A &&
// &B" becomes "A & B".
QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The room text needs, wrapped where the control wraps it within area.
QSize neededFor(const QFontMetrics& metrics, const QRect& area, const QString& text, bool wraps)
{
    if (!wraps || metrics.horizontalAdvance(text) <= area.width())
        return QSize(metrics.horizontalAdvance(text), metrics.height());
    // Wrapping breaks between words only, so the result grows in height with each line, and a
    // single word wider than the area still gives a width above area.width().
    return metrics.boundingRect(area, Qt::TextWordWrap, text).size();
}

// The text a button shows: the countdown's carries the number of its face edit.
QString shownText(platform::DialogWindow& dialog, const QAbstractButton& button)
{
    QString text = withoutMnemonics(button.text());
    // The dashes are replaced only in a dialog with an IDC_SECONDS control; measured as they
    // stand, they would take another width than the digits the user sees.
    if (platform::ControlWindow* seconds = dialog.child(IDC_SECONDS); seconds && text.contains(QStringLiteral("--")))
        text.replace(QStringLiteral("--"), QString::fromStdString(seconds->text()));
    return text;
}

// The room inside the button once the style has taken its bevel, or its indicator and the gap
// beside it. Anything that is neither a push button nor a radio button is measured as a check box.
QRect buttonTextArea(QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    if (qobject_cast<QPushButton*>(&button))
        return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    if (qobject_cast<QRadioButton*>(&button))
        return button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
    return button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
}

QRect lineEditTextArea(QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // initFrom leaves the frame width alone, so it is set here; the style takes it off each side,
    // and an edit without a frame must lose nothing.
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    // Qt keeps two pixels between the frame and the text.
    return edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).adjusted(2, 0, -2, 0);
}

// What of the dialog's texts does not fit its control, one line each.
QStringList clippedTexts(platform::DialogWindow& dialog)
{
    QStringList clipped;
    for (int i = 0; i < dialog.childCount(); ++i) {
        auto& control = dynamic_cast<platform::QtControlWindow&>(*dialog.childAt(i));
        QWidget* widget = control.widget();
        if (widget->isHidden())
            continue;
        const QFontMetrics metrics(widget->font());
        const bool wraps =
            control.className() == "static" || (control.className() == "button" && (control.style() & BS_MULTILINE));
        QString text;
        QRect area;
        // Invalid, -1 x -1, until a branch fills it. A picture label or another kind of control
        // thus passes the test below, with -1 compared against an empty area's 0.
        QSize needed;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = shownText(dialog, *button);
            area = buttonTextArea(*button);
            needed = neededFor(metrics, area, text, wraps);
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            text = box->title();
            // Cut to the box, because a title rectangle reaching past the box's edge would count
            // room in which nothing is drawn.
            area =
                box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box) & box->rect();
            needed = neededFor(metrics, area, text, false);
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull()) {
            text = label->text();
            area = label->contentsRect();
            needed = neededFor(metrics, area, text, true);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            text = edit->text();
            area = lineEditTextArea(*edit);
            needed = neededFor(metrics, area, text, false);
        } else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(widget)) {
            // Its layout counts lines, and wraps a long address anywhere.
            text = multiLine->toPlainText();
            area = multiLine->viewport()->rect();
            // Three lines in a font 15 pixels high need 45. The width stays 0, as wrapping keeps
            // the lines within the viewport.
            needed = QSize(0, static_cast<int>(multiLine->document()->size().height()) * metrics.height());
        }
        if (needed.width() > area.width() || needed.height() > area.height())
            clipped << QStringLiteral("%1 \"%2\" needs %3 x %4, has %5 x %6")
                           .arg(control.controlId())
                           .arg(text)
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(area.width())
                           .arg(area.height());
    }
    return clipped;
}

}  // namespace

class tst_DialogFonts final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void settingsDialog();
    void countdown();
    void aboutBox();
};

void tst_DialogFonts::initTestCase()
{
    // A skip here also skips the test functions that follow, which would otherwise measure some
    // other font.
    if (g_family.isEmpty())
        QSKIP(qPrintable("missing package: " + qEnvironmentVariable("TORPORA_TEST_FONT_PACKAGE")
                         + " (the font family; scripts/install-deps.sh installs it)"));
    const platform::res::DialogTemplate* settings = platform::res::findDialog(IDD_POWERSAVER_DIALOG);
    platform::QtDialogWindow window(*settings, nullptr);
    // QFontInfo tells the font really matched, not the one asked for, so a silent substitution
    // fails here.
    QCOMPARE(QFontInfo(window.widget()->font()).family(), g_family);
    qInfo("%s: base units %d x %d stretched to %d %% x %d %%, the settings dialog %d x %d", qPrintable(g_family),
          window.units().baseX(), window.units().baseY(), window.units().stretchX(), window.units().stretchY(),
          window.widget()->width(), window.widget()->height());
}

void tst_DialogFonts::settingsDialog()
{
    SettingsDialogRun run;
    run.dialog.m_nGracePeriod = 60;
    QStringList clipped;
    // The texts are measured while the dialog is up and compared after the run; a QCOMPARE failing
    // inside the callback would leave only the callback.
    run.run([&](platform::DialogWindow& window) { clipped = clippedTexts(window); });
    // Joined into one string so that a failure prints each text that does not fit, with its sizes.
    QCOMPARE(clipped.join(QStringLiteral("; ")), QString());
}

void tst_DialogFonts::countdown()
{
    DialogLook look;
    QStringList clipped;
    look.countdown(60, [&](platform::DialogWindow& window) { clipped = clippedTexts(window); });
    QCOMPARE(clipped.join(QStringLiteral("; ")), QString());
}

void tst_DialogFonts::aboutBox()
{
    DialogLook look;
    QStringList clipped;
    look.aboutBox([&](platform::DialogWindow& window) { clipped = clippedTexts(window); });
    QCOMPARE(clipped.join(QStringLiteral("; ")), QString());
}

// Makes the family's files the only fonts this process sees; false when it has none.
bool useOnlyFamily(const QString& family, const QTemporaryDir& scratch)
{
    QProcess list;
    list.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{file}\\n"), family});
    // A missing fc-list, one that takes over 30 seconds and one that reports an error all count as
    // the family not being there.
    if (!list.waitForFinished(30000) || list.exitCode() != 0)
        return false;
    const QStringList files = QString::fromLocal8Bit(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (files.isEmpty())
        return false;
    QDir(scratch.path()).mkdir(QStringLiteral("fonts"));
    // Links suffice: fontconfig looks in this one directory, and the configuration below names no
    // other.
    for (const QString& file : files)
        QFile::link(file, scratch.filePath(QStringLiteral("fonts/") + QFileInfo(file).fileName()));
    QFile config(scratch.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    // The cache goes into the scratch directory too, so the user's own is neither read nor
    // written.
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                "<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>\n")
                     .arg(scratch.filePath(QStringLiteral("fonts")), scratch.filePath(QStringLiteral("cache")))
                     .toUtf8());
    config.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
    return true;
}

int main(int argc, char** argv)
{
    // The fonts are chosen before Qt starts, as Qt reads them once.
    QTemporaryDir scratch;
    const QString family = qEnvironmentVariable("TORPORA_TEST_FONT_FAMILY");
    if (useOnlyFamily(family, scratch))
        g_family = family;
    // Declared after scratch and so destroyed before it: the font files stay in place as long as
    // the application lives. FONTCONFIG_FILE is already set by now.
    QApplication application(argc, argv);
    tst_DialogFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogfonts.moc"
