#pragma once
#include <QAbstractButton>
#include <QDialog>
#include <QIcon>
#include <memory>

#include "platform/DesktopFrame.h"
#include "platform/DialogWindowOf.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtControlWindow.h"
#include "platform/resources/Resources.h"
#include "platform/services/DesktopNotices.h"

namespace platform {

class QtPaintSurface;
class QtSystemMenu;
class QtToolTips;

// The live window of a dialog template, drawn with Qt Widgets in a frame of the
// desktop; DialogBuilder makes its widgets.
class QtDialogWindow final : public DialogWindowOf<QtControlWindow>, public DesktopFrame {
public:
    QtDialogWindow(const res::DialogTemplate& dialogTemplate, Window* owner);
    ~QtDialogWindow() override;

    QDialog* widget() const;
    const DialogUnits& units() const { return m_units; }

    void showModal() override;
    void hide() override;

    std::string text() const override;
    void setText(const std::string& text) override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    bool isVisible() const override;
    void setFocus() override;
    bool hasFocus() const override;
    RECT windowRect() const override;
    RECT clientRect() const override;

    bool isIconic() const override;
    void flash(bool invert) override;
    Menu* systemMenu() override;
    ToolTips* toolTips() override;
    DeviceContext* paintSurface() override;
    LRESULT defaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Hands a message of the window system to the window's receiver.
    LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // Offers an input message to the receiver before Qt handles it; true swallows it.
    bool offer(MSG& msg);
    // A control shows another text; the dialog's notice follows it.
    void controlTextChanged();

private:
    class Widget;
    class InputFilter;

    std::unique_ptr<QtControlWindow> makeControl(const res::ControlTemplate& control, QWidget* widget);
    void placeWindow();
    void showCaption();
    void showNotice();
    QAbstractButton* cancelButton() const;
    void setIcon(bool big, HICON icon);

    QtDialogWindow* m_owner;
    std::unique_ptr<Widget> m_widget;
    std::unique_ptr<InputFilter> m_inputFilter;
    DialogUnits m_units;
    std::unique_ptr<QtToolTips> m_toolTips;
    std::unique_ptr<QtSystemMenu> m_systemMenu;
    QtPaintSurface* m_paintSurface = nullptr;
    QString m_caption;
    QIcon m_icon;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    bool m_flashed = false;
    std::unique_ptr<DesktopNotice> m_notice;
};

}  // namespace platform
