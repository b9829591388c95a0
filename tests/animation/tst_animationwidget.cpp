/*
 * Checks what AnimationWidget paints and how much repainting a new frame causes. The first test
 * grabs a dialog holding the control and compares every pixel of the control with a colour worked
 * out from the clip's own data, the style and the frame's expected position. The second counts
 * paint events on the control and on the widgets beneath it while one frame is changed.
 */
#include <QGroupBox>
#include <QWidget>
#include <QtTest>

#include "platform/WinStyles.h"
#include "platform/qt/AnimationWidget.h"
#include "platform/qt/ClipLibrary.h"
#include "res/resource.h"

namespace {

const QColor kDialogBackground(0x12, 0x34, 0x56);
// Pixels with this palette index count as the clip's background: with ACS_TRANSPARENT the dialog's
// colour shows there instead.
constexpr int kBackgroundIndex = 14;

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    // Counting starts with construction, so paints delivered earlier are left out. The watched
    // widget must outlive no call here, but the counter has to exist while events are processed.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int m_paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        // Returning false passes the event on, so the widget still paints as usual.
        return false;
    }
};

}  // namespace

// What the animation control paints: the frame where its style puts it, with or
// without the clip's background.
class tst_AnimationWidget final : public QObject {
    Q_OBJECT

private slots:
    void paints_data();
    void paints();
    void newFrameRepaintsOnlyTheControl();
};

void tst_AnimationWidget::paints_data()
{
    // clang-format off
    QTest::addColumn<quint32>("style");
    QTest::addColumn<int>("clip");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QPoint>("origin");  // of the frame in the 50 x 50 control

    // ACS_CENTER alone decides the origin: the same frame lies at 8,5 with it and at 0,0 without
    // it.
    QTest::newRow("centred, background removed") << quint32(ACS_CENTER | ACS_TRANSPARENT) << IDR_AVI_MAINS << 1
                                                 << QPoint(8, 5);
    QTest::newRow("centred") << quint32(ACS_CENTER) << IDR_AVI_MAINS << 1 << QPoint(8, 5);
    QTest::newRow("top left, background removed") << quint32(ACS_TRANSPARENT) << IDR_AVI_MAINS << 1 << QPoint(0, 0);
    QTest::newRow("top left") << quint32(0) << IDR_AVI_MAINS << 1 << QPoint(0, 0);
    QTest::newRow("another frame, another size") << quint32(ACS_CENTER | ACS_TRANSPARENT) << IDR_AVI_CHARGING << 3
                                                 << QPoint(15, 9);
    // No clip is found, so the origin is never used and the whole control must show the dialog's
    // background.
    QTest::newRow("unreadable clip") << quint32(ACS_CENTER) << 999 << 0 << QPoint();
    // clang-format on
}

void tst_AnimationWidget::paints()
{
    QFETCH(quint32, style);
    QFETCH(int, clip);
    QFETCH(int, frame);
    QFETCH(QPoint, origin);

    QWidget dialog;
    dialog.setFixedSize(80, 80);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, kDialogBackground);
    dialog.setPalette(palette);
    // Makes the dialog fill itself with the palette colour set above, the colour expected wherever
    // the clip does not cover the control.
    dialog.setAutoFillBackground(true);
    platform::AnimationWidget control(style, &dialog);
    control.setGeometry(10, 10, 50, 50);
    const bool opened = control.open(clip);
    if (opened)
        QVERIFY(control.seek(UINT(frame)));
    dialog.show();
    const QImage painted = dialog.grab().toImage();

    const auto pictures = platform::ClipLibrary::find(clip);
    // The control must accept exactly those clips that the library can find.
    QCOMPARE(opened, pictures != nullptr);
    const bool transparent = style & ACS_TRANSPARENT;
    for (int y = 0; y < control.height(); ++y) {
        for (int x = 0; x < control.width(); ++x) {
            QColor expected = kDialogBackground;
            // Translates a control pixel into the frame. With origin 8,5 the pixel 8,5 is the
            // frame's 0,0, while 7,5 gives x = -1 and so expects background.
            const QPoint inFrame = QPoint(x, y) - origin;
            if (pictures && inFrame.x() >= 0 && inFrame.y() >= 0 && inFrame.x() < pictures->clip().width()
                && inFrame.y() < pictures->clip().height()) {
                const int index = pictures->clip().pixel(frame, inFrame.x(), inFrame.y());
                if (!transparent || index != kBackgroundIndex)
                    expected = QColor::fromRgb(pictures->clip().palette()[size_t(index)]);
            }
            // The grab covers the whole dialog, so the control's position is added: its pixel 0,0
            // is found at 10,10.
            const QColor actual = painted.pixelColor(control.pos() + QPoint(x, y));
            QVERIFY2(
                actual == expected,
                qPrintable(QStringLiteral("at %1,%2: %3, not %4").arg(x).arg(y).arg(actual.name(), expected.name())));
        }
    }
}

// The clips play for as long as the dialog is open: each frame must cost the control's
// own painting only, not that of the frames and group boxes beneath it.
void tst_AnimationWidget::newFrameRepaintsOnlyTheControl()
{
    QWidget dialog;
    dialog.setFixedSize(80, 80);
    QGroupBox beneath(QStringLiteral("Suspend Mode:"), &dialog);
    beneath.setGeometry(0, 0, 80, 80);
    platform::AnimationWidget control(ACS_CENTER | ACS_TRANSPARENT, &dialog);
    control.setGeometry(10, 10, 50, 50);
    QVERIFY(control.open(IDR_AVI_MAINS));
    dialog.show();
    // Lets the first paints of the newly shown dialog happen before the counters exist, since
    // those rightly reach all three widgets.
    QCoreApplication::processEvents();

    const PaintCounter dialogPaints(dialog);
    const PaintCounter beneathPaints(beneath);
    const PaintCounter controlPaints(control);
    QVERIFY(control.seek(1));
    // Delivers the repaint that seek asked for; paint events may wait in the queue until then.
    QCoreApplication::processEvents();

    QCOMPARE(controlPaints.m_paints, 1);
    QCOMPARE(beneathPaints.m_paints, 0);
    QCOMPARE(dialogPaints.m_paints, 0);
}

QTEST_MAIN(tst_AnimationWidget)
#include "tst_animationwidget.moc"
