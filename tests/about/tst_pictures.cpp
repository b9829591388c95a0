/*
 * Checks the program's icon and bitmaps from their stored bytes through to the screen. The raw
 * resource bytes go to ImageMagick's identify as an independent decoder, the icon is loaded
 * through QtIcons, and the pictures are then found as controls in the About box. The tests that
 * open dialogs install an onModal handler on the fake event loop before calling DoModal. That
 * handler reads the widgets while a dialog is up and stores what it finds in locals, which are
 * compared after DoModal has returned.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app/PowerSaverApp.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeUser.h"
#include "platform/qt/QtControlWindow.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtIcon.h"
#include "platform/qt/QtIcons.h"
#include "platform/resources/Resources.h"
#include "res/resource.h"
#include "ui/CountdownDlg.h"
#include "ui/PowerSaverDlg.h"

using platform::fake::FakeUser;

namespace {

// What ImageMagick's identify makes of bytes: one line per image, "format width height depth".
QStringList identify(const QByteArray& bytes, const QString& suffix)
{
    const QString program = QStandardPaths::findExecutable("identify");
    // Failures come back as a one-line list instead of image lines, so the caller's QCOMPARE fails
    // and prints the reason as the actual value.
    if (program.isEmpty())
        return {"identify (ImageMagick) is not installed"};
    QTemporaryDir scratch;
    QFile file(scratch.filePath("picture." + suffix));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {"cannot write the picture"};
    // Closing flushes Qt's write buffer; without it the child process could read a truncated
    // picture.
    file.close();
    QProcess process;
    // The doubled backslash passes a literal \n to identify, which expands it after each image. An
    // icon holding two images therefore gives two lines, and two list entries once split.
    process.start(program, {"-format", "%m %w %h %z\\n", file.fileName()});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {"identify failed: " + QString::fromLocal8Bit(process.readAllStandardError())};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The number of palette entries identify finds in a paletted picture.
int colormapEntries(const QByteArray& bytes)
{
    // Every failure here gives -1, including output without a "Colormap entries:" line. No row
    // that calls this expects -1, so a failure cannot pass as a match.
    QTemporaryDir scratch;
    QFile file(scratch.filePath("picture.bmp"));
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(bytes);
    file.close();
    QProcess process;
    process.start(QStandardPaths::findExecutable("identify"), {"-verbose", file.fileName()});
    if (!process.waitForFinished(60000))
        return -1;
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith("Colormap entries:"))
            return trimmed.section(':', 1).trimmed().toInt();
    }
    return -1;
}

// Returns a copy of the resource's bytes, or an empty array when no resource has this type and
// number. Callers must test for empty.
QByteArray resourceBytes(std::string_view type, int id)
{
    const platform::res::BinaryResource* resource = platform::res::findBinary(type, id);
    return resource ? QByteArray(reinterpret_cast<const char*>(resource->data.data()),
                                 static_cast<qsizetype>(resource->data.size()))
                    : QByteArray();
}

QList<QSize> sortedSizes(const QIcon& icon)
{
    QList<QSize> sizes = icon.availableSizes();
    // Sorting by width makes the result comparable with a fixed list, whatever order the icon
    // reports its sizes in.
    std::sort(sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    return sizes;
}

// The picture control of the dialog that shows the given icon or bitmap.
platform::QtControlWindow* pictureControl(platform::DialogWindow& dialog, int imageId)
{
    // The cast skips children that are not Qt controls. The first control whose template names the
    // image wins, and null means the dialog has none.
    for (int i = 0; i < dialog.childCount(); ++i) {
        auto* control = dynamic_cast<platform::QtControlWindow*>(dialog.childAt(i));
        if (control && control->controlTemplate().imageId == imageId)
            return control;
    }
    return nullptr;
}

}  // namespace

// Qt Test runs a slot once for each row that its namesake ending in _data adds, and once when
// there is no such slot.
class tst_Pictures final : public QObject {
    Q_OBJECT

private slots:
    void decodedByImageMagick_data();
    void decodedByImageMagick();
    void iconHasBothSizes();
    void shownAtRealSize_data();
    void shownAtRealSize();
    void iconIsTheWindowIconOfTheDialogs();
};

void tst_Pictures::decodedByImageMagick_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<int>("paletteEntries");

    // The strings follow the order of the images within the file, so the 32 pixel image must come
    // before the 16 pixel one. A palette count of -1 skips the palette check, which reads its
    // input as a BMP.
    QTest::newRow("icon 128") << QByteArray("ICON") << IDR_MAINFRAME << "ico"
                              << QStringList{"ICO 32 32 8", "ICO 16 16 8"} << -1;
    QTest::newRow("bitmap 152") << QByteArray("BITMAP") << IDB_ABOUT_LEFT << "bmp"
                                << QStringList{"BMP3 60 80 4"} << 16;
    QTest::newRow("bitmap 155") << QByteArray("BITMAP") << IDB_ABOUT_RIGHT << "bmp"
                                << QStringList{"BMP3 100 80 8"} << 256;
    // clang-format on
}

void tst_Pictures::decodedByImageMagick()
{
    QFETCH(QByteArray, type);
    QFETCH(int, id);
    QFETCH(QString, suffix);
    QFETCH(QStringList, images);
    QFETCH(int, paletteEntries);
    const QByteArray bytes = resourceBytes(type.toStdString(), id);
    QVERIFY(!bytes.isEmpty());

    QCOMPARE(identify(bytes, suffix), images);
    if (paletteEntries > 0)
        QCOMPARE(colormapEntries(bytes), paletteEntries);
}

void tst_Pictures::iconHasBothSizes()
{
    platform::QtIcons icons;
    HICON icon = icons.load(IDR_MAINFRAME);
    QVERIFY(icon);
    QCOMPARE(sortedSizes(icon->qicon()), (QList<QSize>{{16, 16}, {32, 32}}));
}

void tst_Pictures::shownAtRealSize_data()
{
    QTest::addColumn<int>("imageId");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("centred");

    QTest::newRow("bitmap 152") << IDB_ABOUT_LEFT << QSize(60, 80) << true;
    QTest::newRow("bitmap 155") << IDB_ABOUT_RIGHT << QSize(100, 80) << true;
    QTest::newRow("icon 128") << IDR_MAINFRAME << QSize(32, 32) << false;
}

void tst_Pictures::shownAtRealSize()
{
    QFETCH(int, imageId);
    QFETCH(QSize, size);
    QFETCH(bool, centred);
    platform::fake::FakePlatform platform;
    CWinApp app;
    CDialog dialog(IDD_ABOUTBOX);
    QSize shown;
    QRect geometry;
    QRect area;
    // Runs while the dialog is modal, when its child widgets exist. The results are copied out to
    // the locals above because the widgets are not used after DoModal.
    platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        auto& window = dynamic_cast<platform::QtDialogWindow&>(session.window());
        platform::QtControlWindow* control = pictureControl(window, imageId);
        QVERIFY(control);
        const auto* label = qobject_cast<const QLabel*>(control->widget());
        QVERIFY(label);
        // The device independent size divides out the pixel ratio, so a high density screen does
        // not change the expected numbers.
        shown = label->pixmap().deviceIndependentSize().toSize();
        geometry = label->geometry();
        const platform::res::ControlTemplate& t = control->controlTemplate();
        // The template gives its rectangle in dialog units; the window's own units turn it into
        // the pixels that the label's geometry uses.
        area = window.units().toPixels(t.x, t.y, t.cx, t.cy);
        dialog.EndDialog(IDOK);
    };

    dialog.DoModal();

    QCOMPARE(shown, size);
    QVERIFY(geometry.width() >= size.width() && geometry.height() >= size.height());
    if (centred) {
        // QRect::center rounds down, so rectangles of odd and even width sharing a middle can
        // differ by one: from x = 0, width 60 gives 29 and width 61 gives 30.
        QVERIFY(qAbs(geometry.center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(geometry.center().y() - area.center().y()) <= 1);
    } else {
        // The icon is not centred: it keeps the template's top left corner and takes its own size,
        // whatever extent the template gives.
        QCOMPARE(geometry, QRect(area.topLeft(), size));
    }
}

void tst_Pictures::iconIsTheWindowIconOfTheDialogs()
{
    // The settings dialog and the countdown set it themselves; the About box,
    // owned by the settings dialog, shows its owner's.
    platform::fake::FakePlatform platform;
    platform.powerStatus.set(AC_LINE_ONLINE, 0);
    CPowerSaverApp app;
    app.SetStartup("Torpora", {});
    CPowerSaverDlg mainDialog;
    app.m_pMainWnd = &mainDialog;
    std::map<UINT, QList<QSize>> windowIcons;
    // This handler is entered again for each nested dialog. The settings dialog's run clicks
    // About, whose run records its icon and is closed by Escape, then does the same with the
    // countdown, and finally ends itself.
    platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        auto& window = dynamic_cast<platform::QtDialogWindow&>(session.window());
        // A widget has a windowHandle only once its native window exists, so the icon is read
        // during the modal run.
        windowIcons[session.templateId()] = sortedSizes(window.widget()->windowHandle()->icon());
        if (session.templateId() != IDD_POWERSAVER_DIALOG) {
            FakeUser::pressEscape(window);
            return;
        }
        FakeUser::click(window, IDC_ABOUT);
        CCountdownDlg countdown;
        countdown.DoModal();
        mainDialog.EndDialog(IDCANCEL);
    };

    mainDialog.DoModal();

    const QList<QSize> both{{16, 16}, {32, 32}};
    // For a dialog that never opened, operator[] yields an empty list, so the comparison fails
    // instead of being skipped.
    QCOMPARE(windowIcons[IDD_POWERSAVER_DIALOG], both);
    QCOMPARE(windowIcons[IDD_ABOUTBOX], both);
    QCOMPARE(windowIcons[IDD_COUNTDOWN], both);
}

QTEST_MAIN(tst_Pictures)
#include "tst_pictures.moc"
