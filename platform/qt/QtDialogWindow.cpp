/*
 * Runs a dialog template as a live Qt dialog and translates Qt events into window messages. Events
 * of the dialog, clicks of its buttons and choices in its system menu go through dispatch to the
 * attached receiver, or to defaultProcessing when there is none. Mouse events of the controls are
 * offered to the receiver first, which may swallow them. The constructor builds the widgets and
 * their control objects together; showModal then places and shows the window, and a system-modal
 * dialog adds a desktop notice that hide and the destructor drop.
 */
#include "platform/qt/QtDialogWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcutEvent>

#include "platform/Platform.h"
#include "platform/TopLevelWindows.h"
#include "platform/WinStyles.h"
#include "platform/WinUser.h"
#include "platform/qt/DialogBuilder.h"
#include "platform/qt/DialogTabOrder.h"
#include "platform/qt/QtControlWindow.h"
#include "platform/qt/QtIcon.h"
#include "platform/qt/QtPaintSurface.h"
#include "platform/qt/QtSystemMenu.h"
#include "platform/qt/QtToolTips.h"
#include "platform/qt/WaylandActivation.h"
#include "platform/resources/ControlKinds.h"

namespace platform {

// The QDialog itself: Escape and the close box become messages of the dialog.
class QtDialogWindow::Widget final : public QDialog {
public:
    Widget(QtDialogWindow& window, QWidget* owner, Qt::WindowFlags flags) : QDialog(owner, flags), m_window(window) {}

    // The base class is not called, as it would hide the dialog; the receiver decides whether the
    // dialog ends.
    void reject() override { m_window.dispatch(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0); }

protected:
    bool focusNextPrevChild(bool next) override
    {
        // The order comes from the dialog's controls instead of Qt's own focus chain; returning
        // false without a target tells Qt that the focus did not move.
        QWidget* target = DialogTabOrder(m_window.m_controls).next(focusWidget(), next);
        if (target)
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return target != nullptr;
    }

    void closeEvent(QCloseEvent* event) override
    {
        // Only the program ends its dialogs.
        event->ignore();
        m_window.dispatch(WM_CLOSE, 0, 0);
    }

    void paintEvent(QPaintEvent*) override
    {
        // The painter may exist only during the paint event, so the dialog exposes the surface
        // just while WM_PAINT is handled; before and after that, paintSurface returns null.
        QtPaintSurface surface(this);
        m_window.m_paintSurface = &surface;
        m_window.dispatch(WM_PAINT, 0, 0);
        m_window.m_paintSurface = nullptr;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Shift+F10 asks the focus control for its context menu, as the Menu key does.
        if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
            QWidget* target = focusWidget() ? focusWidget() : this;
            // The menu opens at the text cursor if the target reports one, otherwise at the
            // target's centre. The event carries the point in both widget and screen coordinates.
            const QRect cursor = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const QPoint position = cursor.isValid() ? cursor.center() : target->rect().center();
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, position, target->mapToGlobal(position));
            QApplication::sendEvent(target, &menuEvent);
            return;
        }
        QDialog::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // A dialog without WS_SYSMENU has no such menu, and the request then does nothing.
        if (QtSystemMenu* menu = m_window.m_systemMenu.get())
            menu->popup(event->globalPos());
    }

private:
    QtDialogWindow& m_window;
};

// Passes the mouse messages of the controls to the dialog before Qt acts on them.
class QtDialogWindow::InputFilter final : public QObject {
public:
    explicit InputFilter(QtDialogWindow& window) : m_window(window) {}

    void watch(QtControlWindow& control)
    {
        // Tooltips need the moves of a mouse that hovers without a button down.
        control.widget()->setMouseTracking(true);
        control.widget()->installEventFilter(this);
        m_controls.emplace(control.widget(), &control);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Shortcuts are handled apart from the mouse events, as they act on the button directly
        // and are not offered to the receiver.
        if (event->type() == QEvent::Shortcut)
            return clickAtOnce(watched, static_cast<QShortcutEvent*>(event));
        UINT message = 0;
        switch (event->type()) {
        case QEvent::MouseMove:
            message = WM_MOUSEMOVE;
            break;
        case QEvent::MouseButtonPress:
            message = WM_LBUTTONDOWN;
            break;
        case QEvent::MouseButtonRelease:
            message = WM_LBUTTONUP;
            break;
        default:
            return false;
        }
        const auto found = m_controls.find(watched);
        if (found == m_controls.end())
            return false;
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        MSG msg;
        msg.hwnd = found->second;
        msg.message = message;
        // The position is relative to the control, with x in the low word and y in the high word:
        // (10, 3) gives 0x0003000A. The casts to WORD keep a negative coordinate, which a drag out
        // of the control can give, within its own half.
        msg.lParam = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(position.x()), static_cast<WORD>(position.y())));
        // This point is relative to the control too, not to the screen; QtToolTips relies on that
        // when it maps the point to the screen.
        msg.pt = POINT{position.x(), position.y()};
        return m_window.offer(msg);
    }

private:
    // A button's mnemonic clicks it when pressed, as its click would; Qt's own
    // handling clicks a moment later, after a key typed next may have closed the dialog.
    static bool clickAtOnce(QObject* watched, QShortcutEvent* event)
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // A shortcut shared by several widgets is left to Qt, which only moves the focus for it.
        if (!button || event->isAmbiguous())
            return false;
        button->setFocus(Qt::ShortcutFocusReason);
        // The clicked handlers run before this call returns; the true that follows keeps Qt from
        // clicking a second time.
        button->click();
        return true;
    }

    QtDialogWindow& m_window;
    // Keyed by the watched widget; the control objects belong to the dialog, not to this map.
    std::map<QObject*, QtControlWindow*> m_controls;
};

namespace {

Qt::WindowFlags windowFlags(const res::DialogTemplate& dialogTemplate, bool owned)
{
    // A dialog is a plain top-level window only if it has no owner and its template sets
    // WS_EX_APPWINDOW.
    Qt::WindowFlags flags = (owned || !(dialogTemplate.exStyle & WS_EX_APPWINDOW)) ? Qt::Dialog : Qt::Window;
    // CustomizeWindowHint switches off Qt's default title bar buttons, so that only those the
    // style asks for below are requested.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialogTemplate.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialogTemplate.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (dialogTemplate.style & DS_SYSMODAL)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

QString toQString(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a button says, with the text on its face where it has one, on one line.
std::string shownText(const QAbstractButton* button)
{
    const QString label = button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
    // Line breaks and runs of spaces each become one space, so a label on two lines reads as one.
    return label.simplified().toStdString();
}

}  // namespace

// Members initialise in the order the header declares them. The widget and the input filter must
// exist before DialogBuilder runs, because its callback, makeControl, connects to the one and
// registers with the other. An owner that is null or not a QtDialogWindow counts as no owner.
QtDialogWindow::QtDialogWindow(const res::DialogTemplate& dialogTemplate, Window* owner)
    : DialogWindowOf(dialogTemplate), m_owner(dynamic_cast<QtDialogWindow*>(owner)),
      m_widget(std::make_unique<Widget>(*this, m_owner ? m_owner->widget() : nullptr,
                                        windowFlags(dialogTemplate, m_owner != nullptr))),
      m_inputFilter(std::make_unique<InputFilter>(*this)),
      m_units(DialogBuilder::build(
          dialogTemplate, *m_widget, m_controls,
          [this](const res::ControlTemplate& control, QWidget* widget) { return makeControl(control, widget); }))
{
    m_caption = toQString(dialogTemplate.caption);
    m_widget->setWindowTitle(m_caption);
    m_widget->setSizeGripEnabled(false);
    if (dialogTemplate.style & WS_SYSMENU)
        m_systemMenu = std::make_unique<QtSystemMenu>(m_widget.get(), dialogTemplate.style & WS_MINIMIZEBOX,
                                                      [this](UINT id) { dispatch(WM_SYSCOMMAND, id, 0); });
    TopLevelWindows::add(this);
}

QtDialogWindow::~QtDialogWindow()
{
    m_notice.reset();
    TopLevelWindows::remove(this);
    notifyDestroyed();
    // The list belongs to a base class, so without this the control objects would outlive the
    // dialog's widget and input filter, which are destroyed right after this body.
    m_controls.clear();
}

std::unique_ptr<QtControlWindow> QtDialogWindow::makeControl(const res::ControlTemplate& control, QWidget* widget)
{
    auto window = std::make_unique<QtControlWindow>(*this, control, widget);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const int id = control.id;
        // Using the dialog's widget as context ends the connection when that widget goes. The
        // captured handle stays valid after the return, since moving the unique_ptr leaves the
        // object in place.
        QObject::connect(button, &QAbstractButton::clicked, m_widget.get(), [this, id, handle = window.get()] {
            dispatch(WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(handle));
        });
    }
    m_inputFilter->watch(*window);
    return window;
}

ToolTips* QtDialogWindow::toolTips()
{
    // Made on first request and then kept, so later calls get the same object with its registered
    // tools.
    if (!m_toolTips)
        m_toolTips = std::make_unique<QtToolTips>();
    return m_toolTips.get();
}

Menu* QtDialogWindow::systemMenu()
{
    return m_systemMenu.get();
}

DeviceContext* QtDialogWindow::paintSurface()
{
    return m_paintSurface;
}

// With DS_CENTER the dialog is centred on the primary screen's available area. Without it, a
// template position of 0,0 centres it over the owner, or on the screen if there is none. Other
// positions are dialog units, counted from the owner's top left corner, or from the desktop origin
// with DS_ABSALIGN or without an owner.
void QtDialogWindow::placeWindow()
{
    const res::DialogTemplate& dialog = dialogTemplate();
    const QSize frame = m_widget->frameGeometry().size();
    QRect area;
    const bool centred = (dialog.style & DS_CENTER) || (dialog.x == 0 && dialog.y == 0);
    if (m_owner && !(dialog.style & DS_CENTER))
        area = m_owner->widget()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (centred) {
        // For an available area of 1920 by 1040 at 0,0 and a frame of 400 by 300, the centre is
        // 959,519 and the dialog moves to 759,369.
        m_widget->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
    } else {
        const QPoint origin = (dialog.style & DS_ABSALIGN) || !m_owner ? QPoint() : area.topLeft();
        m_widget->move(origin + QPoint(m_units.toPixelsX(dialog.x), m_units.toPixelsY(dialog.y)));
    }
}

QDialog* QtDialogWindow::widget() const
{
    return m_widget.get();
}

void QtDialogWindow::showModal()
{
    // Has to come before show, because Qt ignores a change of modality while the window is
    // visible.
    m_widget->setWindowModality(Qt::ApplicationModal);
    placeWindow();
    // Returns at once: unlike QDialog::exec, it starts no event loop.
    m_widget->show();
    if (dialogTemplate().style & DS_SETFOREGROUND) {
        m_widget->raise();
        m_widget->activateWindow();
    }
    if (dialogTemplate().style & DS_SYSMODAL)
        showNotice();
}

void QtDialogWindow::showNotice()
{
    // No window stays above a fullscreen one, and Wayland keeps none on top at
    // all: a system-modal dialog shows as an urgent notice too, whose "Cancel"
    // presses the dialog's cancel button.
    DesktopNotices* notices = current().notices.get();
    // The notice's action holds this guarded pointer, so pressing it after the button is gone does
    // nothing.
    QPointer<QAbstractButton> cancel = cancelButton();
    if (!notices || !cancel)
        return;
    m_notice = notices->show(m_caption.toStdString(), shownText(cancel), [cancel] {
        if (cancel)
            cancel->click();
    });
}

// Matches on both the ID and the kind of control, and returns null if no push button has the ID
// IDCANCEL.
QAbstractButton* QtDialogWindow::cancelButton() const
{
    for (const auto& control : m_controls) {
        if (control->controlTemplate().id == IDCANCEL && res::isPushButton(control->controlTemplate()))
            return qobject_cast<QAbstractButton*>(control->widget());
    }
    return nullptr;
}

void QtDialogWindow::controlTextChanged()
{
    // The caller does not say which control changed, so the cancel button's text is read again
    // each time; without a notice there is nothing to update.
    if (QAbstractButton* cancel = cancelButton(); m_notice && cancel)
        m_notice->setBody(shownText(cancel));
}

void QtDialogWindow::hide()
{
    m_notice.reset();
    m_widget->hide();
}

std::string QtDialogWindow::text() const
{
    // The stored caption, not the window title, which carries extra marks while a flash is
    // inverted.
    return m_caption.toStdString();
}

void QtDialogWindow::setText(const std::string& text)
{
    m_caption = QString::fromStdString(text);
    showCaption();
}

void QtDialogWindow::showCaption()
{
    // Window managers draw the caption in colours of their own and ignore the
    // attention hint of the active window, so the text itself shows the inversion.
    m_widget->setWindowTitle(m_flashed ? QStringLiteral("\u00bb %1 \u00ab").arg(m_caption) : m_caption);
}

bool QtDialogWindow::isEnabled() const
{
    return m_widget->isEnabled();
}

void QtDialogWindow::setEnabled(bool enabled)
{
    m_widget->setEnabled(enabled);
}

bool QtDialogWindow::isVisible() const
{
    return m_widget->isVisible();
}

void QtDialogWindow::setFocus()
{
    m_widget->setFocus(Qt::OtherFocusReason);
}

bool QtDialogWindow::hasFocus() const
{
    // The keyboard focus usually sits in a child control, so the question is whether the window is
    // active, not whether the dialog widget itself has the focus.
    return m_widget->isActiveWindow();
}

RECT QtDialogWindow::windowRect() const
{
    const QRect frame = m_widget->frameGeometry();
    // The right and bottom edges are exclusive, as RECT expects: a frame at 100 that is 300 wide
    // ends at 400, where QRect::right() would give 399.
    return RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

RECT QtDialogWindow::clientRect() const
{
    return RECT{0, 0, m_widget->width(), m_widget->height()};
}

bool QtDialogWindow::isIconic() const
{
    return m_widget->isMinimized();
}

// Both halves of a flash redraw the caption, but only the inverted half asks for attention, so
// restoring the caption does not repeat the request.
void QtDialogWindow::flash(bool invert)
{
    m_flashed = invert;
    showCaption();
    // A window behind others also asks for the user's attention; the window
    // system drops the request by itself shortly after. Qt's request means
    // nothing on Wayland, where the activation protocol asks instead.
    if (!invert)
        return;
    if (WaylandActivation* activation = WaylandActivation::get())
        activation->requestAttention(m_widget->windowHandle());
    else
        QApplication::alert(m_widget.get(), 500);
}

// Replaces one of the two icons and rebuilds the window icon from the sizes of both, so changing
// one keeps the other. A null handle takes that icon's sizes out again.
void QtDialogWindow::setIcon(bool big, HICON icon)
{
    (big ? m_bigIcon : m_smallIcon) = icon;
    QIcon combined;
    for (HICON each : {m_bigIcon, m_smallIcon}) {
        if (!each)
            continue;
        for (const QSize& size : each->qicon().availableSizes())
            combined.addPixmap(each->qicon().pixmap(size));
    }
    m_widget->setWindowIcon(combined);
}

// Handles a few messages itself and answers 0 to the rest. WM_CLOSE is among the rest, so a dialog
// without a receiver stays open when its close box is pressed.
LRESULT QtDialogWindow::defaultProcessing(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND) {
        // Windows reserves the low four bits of a system command, so they are masked off: 0xF063
        // still counts as SC_CLOSE, 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            dispatch(WM_CLOSE, 0, 0);
        else if ((wParam & 0xFFF0) == SC_MINIMIZE)
            m_widget->showMinimized();
        return 0;
    }
    if (message == WM_ICONERASEBKGND) {
        // The device context arrives in wParam; if it is null, nothing is drawn.
        if (auto* surface = reinterpret_cast<HDC>(wParam))
            surface->fillBackground(clientRect());
        return 1;
    }
    if (message == WM_SETICON) {
        const bool big = wParam == ICON_BIG;
        // Read before setIcon overwrites it, because WM_SETICON answers with the handle it
        // replaces.
        HICON previous = big ? m_bigIcon : m_smallIcon;
        setIcon(big, reinterpret_cast<HICON>(lParam));
        return reinterpret_cast<LRESULT>(previous);
    }
    return 0;
}

LRESULT QtDialogWindow::dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Looked up for each message, so a change of receiver takes effect with the next one.
    WindowEvents* receiver = events();
    return receiver ? receiver->onMessage(message, wParam, lParam) : defaultProcessing(message, wParam, lParam);
}

bool QtDialogWindow::offer(MSG& msg)
{
    WindowEvents* receiver = events();
    // Without a receiver the answer is false, and Qt handles the event as usual.
    return receiver && receiver->preTranslate(msg);
}

}  // namespace platform
