/*
 * Tells whether a control's text fits by choosing, from the widget's class, the rectangle the
 * current style leaves for that text and measuring the text against it in the control's own font.
 * The entry point at the end pairs each kind of control with its rectangle, and one shared
 * measuring step turns the pair into a shortfall. A widget of no handled class reports none.
 */
#include "platform/qt/TextRoom.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

namespace platform {
namespace {

// Qt keeps this many pixels between a line edit's frame and its text.
constexpr int kLineEditMargin = 2;

QRect buttonLabelRoom(QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    QStyle::SubElement element = QStyle::SE_CheckBoxContents;
    if (qobject_cast<QPushButton*>(&button))
        element = QStyle::SE_PushButtonContents;
    else if (qobject_cast<QRadioButton*>(&button))
        element = QStyle::SE_RadioButtonContents;
    return button.style()->subElementRect(element, &option, &button);
}

QRect groupTitleRoom(QGroupBox& box)
{
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    // Clipped to the box, so that a title rectangle reaching past its edge does not count as room.
    return box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box) & box.rect();
}

QRect lineEditRoom(QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    return edit.style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
        .adjusted(kLineEditMargin, 0, -kLineEditMargin, 0);
}

TextRoom::Shortfall shortfallIn(const QFontMetrics& metrics, const QRect& room, QString text, bool wraps)
{
    // Doubled ampersands are parked as a control character while the single ones go: "R&&D &now"
    // is measured as "R&D now".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    if (text.isEmpty())
        return {};
    if (metrics.horizontalAdvance(text) <= room.width())
        return {false, metrics.height() > room.height()};
    if (!wraps)
        return {true, false};
    // Too many lines count as missing width, since a wider control needs fewer: three lines of 15
    // pixels in a room 30 high give {true, false}.
    const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap, text);
    return {needed.width() > room.width() || needed.height() > room.height(), false};
}

}  // namespace

TextRoom::Shortfall TextRoom::of(QWidget* control, bool wraps)
{
    const QFontMetrics metrics(control->font());
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return shortfallIn(metrics, buttonLabelRoom(*button), button->text(), wraps);
    if (auto* box = qobject_cast<QGroupBox*>(control))
        return shortfallIn(metrics, groupTitleRoom(*box), box->title(), false);
    // A label showing a picture falls through to no shortfall.
    if (auto* label = qobject_cast<QLabel*>(control); label && label->pixmap().isNull())
        return shortfallIn(metrics, label->contentsRect(), label->text(), wraps);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return shortfallIn(metrics, lineEditRoom(*edit), edit->text(), false);
    return {};
}

}  // namespace platform
