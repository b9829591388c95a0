// The dialog baseline: a plain QDialog with as many controls of the same kinds as
// the program's settings dialog, placed alike, with a 10 ms timer standing for the
// activity probe.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "DialogStopwatch.h"

namespace {

// Dialog units of the settings dialog's template, at the usual 6 x 13 pixel base units.
QRect pixels(int x, int y, int cx, int cy)
{
    // Multiplies before dividing and drops the fraction: a width of 55 units gives 330 / 4 = 82
    // pixels, a height of 15 gives 195 / 8 = 24.
    return QRect(x * 6 / 4, y * 13 / 8, cx * 6 / 4, cy * 13 / 8);
}

// Passes the dialog as the last constructor argument, where Qt widgets take their parent, so the
// dialog owns the widget and deletes it. The result keeps its concrete type, which lets callers
// chain setDefault or setFrameStyle.
template <typename Widget, typename... Arguments>
Widget* place(QDialog& dialog, QRect geometry, Arguments&&... arguments)
{
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., &dialog);
    widget->setGeometry(geometry);
    return widget;
}

// Two arrow buttons in one widget, as spin arrows beside an edit are.
QWidget* spinArrows(QDialog& dialog, QRect geometry)
{
    auto* arrows = place<QWidget>(dialog, geometry);
    auto* layout = new QVBoxLayout(arrows);
    // Margins and spacing would be taken out of the small area the caller gives, 16 by 24 pixels
    // for 11 by 15 units.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
        auto* button = new QToolButton(arrows);
        button->setArrowType(arrow);
        layout->addWidget(button);
    }
    return arrows;
}

// Builds the controls of one power source, at offsets from the column's left edge: with left at 10
// the check box starts at unit 40, with 125 at unit 155.
void addColumn(QDialog& dialog, int left)
{
    place<QCheckBox>(dialog, pixels(left + 30, 15, 55, 20), QStringLiteral("Enable Suspending."));
    place<QRadioButton>(dialog, pixels(left + 5, 50, 72, 10), QStringLiteral("Suspend to RAM."));
    place<QRadioButton>(dialog, pixels(left + 5, 60, 69, 10), QStringLiteral("Suspend to disk."));
    place<QRadioButton>(dialog, pixels(left + 5, 90, 92, 20),
                        QStringLiteral("Let all apps. know about the impending suspend."));
    place<QRadioButton>(dialog, pixels(left + 5, 110, 52, 10), QStringLiteral("Just do it...."));
}

// Creation order matters here, because a new sibling is stacked above the earlier ones and the
// rectangles overlap.
void addControls(QDialog& dialog)
{
    addColumn(dialog, 10);
    addColumn(dialog, 125);
    place<QLineEdit>(dialog, pixels(121, 135, 27, 12), QStringLiteral("10"));
    spinArrows(dialog, pixels(150, 135, 11, 15));
    place<QCheckBox>(dialog, pixels(15, 150, 157, 10), QStringLiteral("Open MS-DOS box(es) prevents suspending."));
    place<QCheckBox>(dialog, pixels(15, 160, 136, 10), QStringLiteral("Network activity prevents suspending."));
    place<QPushButton>(dialog, pixels(5, 175, 40, 15), QStringLiteral("About"));
    place<QPushButton>(dialog, pixels(50, 175, 40, 15), QStringLiteral("Help"));
    place<QPushButton>(dialog, pixels(185, 135, 45, 15), QStringLiteral("Suspend"))->setDefault(true);
    place<QPushButton>(dialog, pixels(185, 155, 45, 15), QStringLiteral("Apply"));
    place<QPushButton>(dialog, pixels(185, 175, 45, 15), QStringLiteral("Quit"));
    for (const int left : {10, 125}) {
        // Made after the radio buttons it surrounds, so it would cover them; lower() puts it
        // behind.
        place<QGroupBox>(dialog, pixels(left, 40, 100, 35), QStringLiteral("Suspend Mode:"))->lower();
        place<QGroupBox>(dialog, pixels(left, 80, 100, 45), QStringLiteral("Niceness:"))->lower();
    }
    // Lowered after the group boxes, so the frames end up at the very bottom, beneath the boxes
    // they enclose. Each starts 5 units left of its column: 120 for 125, and 5 for 10.
    for (const int left : {120, 5}) {
        auto* frame = place<QFrame>(dialog, pixels(left, 5, 110, 125));
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        frame->lower();
    }
    // Where the program plays its animations.
    place<QWidget>(dialog, pixels(10, 10, 30, 30));
    place<QWidget>(dialog, pixels(125, 10, 30, 30));
    place<QLabel>(dialog, pixels(15, 135, 105, 8), QStringLiteral("Grace period prior to suspending:"));
    place<QLabel>(dialog, pixels(150, 135, 30, 8), QStringLiteral("seconds."));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Installed before the dialog exists, so the first paint cannot be missed, and declared before
    // it, so the filter outlives the dialog.
    const std::unique_ptr<DialogStopwatch> stopwatch = DialogStopwatch::watch(application, argc, argv);
    if (!stopwatch)
        return 2;

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Torpora"));
    // Only the size is used: 235 by 198 units become 352 by 321 pixels.
    dialog.setFixedSize(pixels(0, 0, 235, 198).size());
    addControls(dialog);
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    // The empty handler leaves just the cost of waking up and dispatching the timer, about a
    // hundred times a second.
    QObject::connect(&probe, &QTimer::timeout, [] {});
    probe.start(10);
    // Returns only if the dialog is closed before the stopwatch has reported, since the report
    // ends the process from within this loop.
    return dialog.exec();
}
