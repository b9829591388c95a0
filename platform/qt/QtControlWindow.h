/*
 * Wraps one Qt widget of a dialog so that the rest of the program can read and change it through
 * the ControlWindow and DesktopControl interfaces. A radio button's wrapper also carries a pointer
 * to its button group, which stays null until one is set.
 */
#pragma once
#include <QPointer>
#include <QWidget>

#include "platform/ControlWindow.h"
#include "platform/DesktopControl.h"
#include "platform/resources/Resources.h"

class QButtonGroup;

namespace platform {

class QtDialogWindow;

// One control of a dialog: a Qt widget made from a control template.
class QtControlWindow final : public ControlWindow, public DesktopControl {
public:
    QtControlWindow(QtDialogWindow& dialog, const res::ControlTemplate& control, QWidget* widget);
    ~QtControlWindow() override;

    QWidget* widget() const { return m_widget; }
    // The exclusive group a radio button belongs to.
    void setRadioGroup(QButtonGroup* group) { m_radioGroup = group; }
    const QButtonGroup* radioGroup() const { return m_radioGroup; }

    std::string text() const override;
    void setText(const std::string& text) override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    bool isVisible() const override;
    int checkState() const override;
    void setCheckState(int state) override;
    void setFocus() override;
    bool hasFocus() const override;
    RECT windowRect() const override;
    RECT clientRect() const override;

    void selectAll() override;
    AnimationTarget* animation() override;

private:
    // Becomes null by itself when Qt deletes the widget, so code that reaches the widget later, as
    // the tooltips do, has to check it first.
    QPointer<QWidget> m_widget;
    QButtonGroup* m_radioGroup = nullptr;
};

}  // namespace platform
