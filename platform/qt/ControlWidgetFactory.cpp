/*
 * Turns the control templates of a dialog into Qt widgets, choosing the widget by the template's
 * class name and its look and behaviour by the style bits. create() hands each template to a
 * helper for its class, and every widget gets the dialog as its parent. The remaining methods act
 * on widgets that already exist: fitToPicture() resizes picture labels after they have been
 * placed, and showOnFace() ties an edit's text to the push button it lies on. No state is kept
 * here, so the same template has to be passed again to the later calls.
 */
#include "platform/qt/ControlWidgetFactory.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "platform/WinStyles.h"
#include "platform/qt/AnimationWidget.h"
#include "platform/qt/MultiLineButton.h"
#include "platform/qt/QtIcon.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/UpDownWidget.h"
#include "platform/resources/ControlKinds.h"

namespace platform {
namespace {

QString textOf(const res::ControlTemplate& control)
{
    return QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size()));
}

DWORD buttonType(const res::ControlTemplate& control)
{
    // The button types are numbers within the mask, not separate flags: BS_AUTOCHECKBOX (3)
    // contains the bits of BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2). Compare the whole masked
    // value, never test single bits.
    return control.style & BS_TYPEMASK;
}

using MultiLinePushButton = MultiLineButton<QPushButton, QStyle::CE_PushButtonBevel, QStyle::SE_PushButtonContents>;
using MultiLineCheckBox = MultiLineButton<QCheckBox, QStyle::CE_CheckBox, QStyle::SE_CheckBoxContents>;
using MultiLineRadioButton = MultiLineButton<QRadioButton, QStyle::CE_RadioButton, QStyle::SE_RadioButtonContents>;

// Without alignment styles push buttons centre their label and the others start it at the left.
Qt::Alignment buttonTextAlignment(const res::ControlTemplate& control, bool pushButton)
{
    // BS_CENTER is BS_LEFT and BS_RIGHT set together, so only a comparison with the full mask
    // keeps a lone BS_LEFT from counting as centred.
    const bool centred = pushButton || (control.style & BS_CENTER) == BS_CENTER;
    return (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

// MultiLine derives from Plain, so callers set up the result the same way whichever one was made.
// The pushButton flag only matters for the alignment of a multi-line label.
template <typename Plain, typename MultiLine>
Plain* createLabelled(const res::ControlTemplate& control, QWidget* dialog, bool pushButton)
{
    if (control.style & BS_MULTILINE)
        return new MultiLine(textOf(control), dialog, buttonTextAlignment(control, pushButton));
    return new Plain(textOf(control), dialog);
}

QWidget* createButton(const res::ControlTemplate& control, QWidget* dialog)
{
    switch (buttonType(control)) {
    case BS_GROUPBOX:
        return new QGroupBox(textOf(control), dialog);
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        return createLabelled<QCheckBox, MultiLineCheckBox>(control, dialog, false);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        // The dialog groups them by template order, and a button group overrides
        // the exclusion by parent; screen readers call radio buttons that are not
        // auto-exclusive check boxes.
        return createLabelled<QRadioButton, MultiLineRadioButton>(control, dialog, false);
    }
    // Any type not named above becomes a push button too, BS_PUSHBUTTON among them.
    default: {
        auto* button = createLabelled<QPushButton, MultiLinePushButton>(control, dialog, true);
        // An auto-default button answers Enter while it has the focus; the default one answers
        // when no other auto-default button has it.
        button->setAutoDefault(true);
        button->setDefault(buttonType(control) == BS_DEFPUSHBUTTON);
        return button;
    }
    }
}

Qt::Alignment editAlignment(DWORD style)
{
    if (style & ES_RIGHT)
        return Qt::AlignRight;
    if (style & ES_CENTER)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

QWidget* createEdit(const res::ControlTemplate& control, QWidget* dialog)
{
    const bool bordered = (control.style & WS_BORDER) || (control.exStyle & WS_EX_CLIENTEDGE);
    if (control.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(textOf(control), dialog);
        edit->setReadOnly(control.style & ES_READONLY);
        edit->setFrameShape(bordered ? QFrame::StyledPanel : QFrame::NoFrame);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A text document has a margin of its own, which would push the text in from the
        // template's rectangle and take room from it.
        edit->document()->setDocumentMargin(0);
        // The option comes back as a copy, so a changed alignment has no effect until it is set on
        // the document again.
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(editAlignment(control.style));
        edit->document()->setDefaultTextOption(option);
        if ((control.style & ES_READONLY) && !bordered) {
            // A borderless read-only text shows the surface it lies on.
            edit->viewport()->setAutoFillBackground(false);
            edit->setAttribute(Qt::WA_TranslucentBackground);
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, Qt::transparent);
            edit->setPalette(palette);
        }
        return edit;
    }
    auto* edit = new QLineEdit(textOf(control), dialog);
    edit->setReadOnly(control.style & ES_READONLY);
    edit->setFrame(bordered);
    edit->setAlignment(editAlignment(control.style) | Qt::AlignVCenter);
    // The pattern also matches an empty text, so the field can be cleared. The edit owns the
    // validator.
    if (control.style & ES_NUMBER)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// The standard size of an icon on a dialog.
constexpr int kIconSize = 32;

bool isPicture(const res::ControlTemplate& control)
{
    // The class has to be checked along with the type, because the same low bits mean other things
    // elsewhere: 3 is SS_ICON for a static control but BS_AUTOCHECKBOX for a button.
    const DWORD type = control.style & SS_TYPEMASK;
    return control.className == "static" && (type == SS_ICON || type == SS_BITMAP);
}

// The icon or bitmap a picture control names, at its real size; null when there is none.
QPixmap pictureOf(const res::ControlTemplate& control)
{
    // Expects a control that isPicture() accepts: whatever is not SS_ICON is looked up as a
    // bitmap.
    if ((control.style & SS_TYPEMASK) == SS_ICON) {
        HICON icon = QtIcons::loadShared(control.imageId);
        return icon ? icon->qicon().pixmap(QSize(kIconSize, kIconSize)) : QPixmap();
    }
    const res::BinaryResource* bitmap = res::findBinary("BITMAP", control.imageId);
    QPixmap pixmap;
    // An unknown id or data that cannot be read as BMP both leave the pixmap null, which
    // fitToPicture() takes as nothing to fit.
    if (bitmap)
        pixmap.loadFromData(bitmap->data.data(), static_cast<uint>(bitmap->data.size()), "BMP");
    return pixmap;
}

QWidget* createStatic(const res::ControlTemplate& control, QWidget* dialog)
{
    switch (control.style & SS_TYPEMASK) {
    case SS_ETCHEDFRAME: {
        auto* frame = new QFrame(dialog);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        return frame;
    }
    case SS_ETCHEDHORZ: {
        auto* line = new QFrame(dialog);
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        return line;
    }
    case SS_ICON:
    case SS_BITMAP: {
        auto* picture = new QLabel(dialog);
        // Has to agree with fitToPicture(), which grows a centred picture's control around its
        // centre and otherwise keeps its top left corner.
        picture->setAlignment(control.style & SS_CENTERIMAGE ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
        picture->setPixmap(pictureOf(control));
        return picture;
    }
    default: {
        auto* label = new QLabel(textOf(control), dialog);
        label->setWordWrap(true);
        // Left to detect the format itself, the label could take text with angle brackets for
        // markup.
        label->setTextFormat(Qt::PlainText);
        const DWORD type = control.style & SS_TYPEMASK;
        const Qt::Alignment horizontal =
            type == SS_CENTER ? Qt::AlignHCenter : (type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
        label->setAlignment(horizontal | Qt::AlignTop);
        return label;
    }
    }
}

}  // namespace

bool ControlWidgetFactory::isBackdrop(const res::ControlTemplate& control)
{
    if (control.className == "button")
        return buttonType(control) == BS_GROUPBOX;
    if (control.className == "static") {
        const DWORD type = control.style & SS_TYPEMASK;
        return type == SS_ETCHEDFRAME || type == SS_ETCHEDHORZ;
    }
    return false;
}

// Expects the widget to have its template geometry already. DialogBuilder::placeControls() sets
// that anew before each call, so repeated placing does not add up the growth.
void ControlWidgetFactory::fitToPicture(const res::ControlTemplate& control, QWidget* widget)
{
    auto* picture = qobject_cast<QLabel*>(widget);
    if (!isPicture(control) || !picture || picture->pixmap().isNull())
        return;
    // Widget geometry is in device-independent pixels: a 64-pixel-wide pixmap with a device pixel
    // ratio of 2 counts as 32.
    const QSize size = picture->pixmap().deviceIndependentSize().toSize();
    QRect geometry = widget->geometry();
    if (control.style & SS_CENTERIMAGE) {
        // The picture keeps its real size, centred; a control too small for it
        // grows around its centre rather than cutting it off.
        const QPoint centre = geometry.center();
        // Each dimension takes the larger value: a 20x40 control with a 32x32 picture becomes
        // 32x40.
        geometry.setSize(geometry.size().expandedTo(size));
        geometry.moveCenter(centre);
    } else {
        // The template's size is dropped here, so the control may shrink as well as grow.
        geometry.setSize(size);
    }
    widget->setGeometry(geometry);
}

bool ControlWidgetFactory::showOnFace(QWidget* button, QWidget* text)
{
    // The multi-line button class has no Q_OBJECT macro of its own, so qobject_cast cannot tell it
    // from a plain QPushButton.
    auto* multiLine = dynamic_cast<MultiLinePushButton*>(button);
    if (!multiLine || !multiLine->text().contains(QStringLiteral("--")))
        return false;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(text)) {
        // The button fetches the text anew for each label it builds, and the signal below makes it
        // repaint. The edit is held by a bare pointer, so it must live as long as the button can
        // still paint.
        multiLine->setFaceText([edit] { return edit->toPlainText(); });
        QObject::connect(edit, &QPlainTextEdit::textChanged, multiLine, &MultiLinePushButton::faceTextChanged);
    } else if (auto* line = qobject_cast<QLineEdit*>(text)) {
        multiLine->setFaceText([line] { return line->text(); });
        QObject::connect(line, &QLineEdit::textChanged, multiLine, &MultiLinePushButton::faceTextChanged);
    } else {
        return false;
    }
    // The hidden edit remains the source of the text: setting its text still updates the button.
    // DialogBuilder applies WS_VISIBLE before this call; doing so afterwards would show the text
    // twice.
    text->hide();
    return true;
}

QWidget* ControlWidgetFactory::create(const res::ControlTemplate& control, QWidget* dialog)
{
    QWidget* widget = nullptr;
    if (control.className == "button")
        widget = createButton(control, dialog);
    else if (control.className == "edit")
        widget = createEdit(control, dialog);
    else if (control.className == "static")
        widget = createStatic(control, dialog);
    else if (control.className == "SysAnimate32")
        widget = new AnimationWidget(control.style, dialog);
    else if (control.className == "msctls_updown32")
        widget = new UpDownWidget(dialog);
    else
        widget = new QWidget(dialog);  // a control class this platform draws elsewhere
    // A control with id 7 is named "control7".
    widget->setObjectName(QStringLiteral("control%1").arg(control.id));
    return widget;
}

}  // namespace platform
