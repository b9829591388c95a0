#pragma once
#include <QPointer>
#include <QWidget>

#include "platform/DesktopControl.h"
#include "platform/Window.h"
#include "platform/resources/Resources.h"

class QButtonGroup;

namespace platform {

class QtDialogWindow;

// One control of a dialog: a Qt widget made from a control template.
class QtControlWindow final : public Window, public DesktopControl {
public:
    QtControlWindow(QtDialogWindow& dialog, const res::ControlTemplate& control, QWidget* widget);
    ~QtControlWindow() override;

    QWidget* widget() const { return m_widget; }
    const res::ControlTemplate& controlTemplate() const { return m_template; }
    // The exclusive group a radio button belongs to.
    void setRadioGroup(QButtonGroup* group) { m_radioGroup = group; }
    const QButtonGroup* radioGroup() const { return m_radioGroup; }

    int controlId() const override { return m_template.id; }
    Window* parent() const override;
    Window* child(int) override { return nullptr; }
    int childCount() const override { return 0; }
    Window* childAt(int) override { return nullptr; }
    DWORD style() const override { return m_template.style; }
    DWORD exStyle() const override { return m_template.exStyle; }
    std::string className() const override { return std::string(m_template.className); }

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
    QtDialogWindow& m_dialog;
    const res::ControlTemplate& m_template;
    QPointer<QWidget> m_widget;
    QButtonGroup* m_radioGroup = nullptr;
};

}  // namespace platform
