#include "platform/qt/DialogBuilder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>

#include "platform/WinStyles.h"
#include "platform/WinUser.h"
#include "platform/qt/ControlAccessibility.h"
#include "platform/qt/ControlLabels.h"
#include "platform/qt/ControlWidgetFactory.h"
#include "platform/qt/DialogTabOrder.h"
#include "platform/qt/TextRoom.h"
#include "platform/qt/UpDownWidget.h"
#include "platform/resources/ControlKinds.h"

namespace platform {
namespace {

QFont fontOf(const res::DialogTemplate& dialogTemplate)
{
    const std::string_view face = dialogTemplate.fontFace;
    return dialogFont(QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size())), dialogTemplate.fontPointSize,
                      dialogTemplate.fontWeight, dialogTemplate.fontItalic);
}

}  // namespace

DialogBuilder::DialogBuilder(const res::DialogTemplate& dialogTemplate, QDialog& dialog, Controls& controls)
    : m_template(dialogTemplate), m_dialog(dialog), m_controls(controls), m_font(fontOf(dialogTemplate)),
      m_units(m_font)
{
}

DialogUnits DialogBuilder::build(const res::DialogTemplate& dialogTemplate, QDialog& dialog, Controls& controls,
                                 const MakeControl& makeControl)
{
    DialogBuilder builder(dialogTemplate, dialog, controls);
    dialog.setFont(builder.m_font);
    ControlAccessibility::install();
    builder.createControls(makeControl);
    ControlLabels::attach(controls);
    builder.placeControls();
    builder.fitUnitsToTexts();
    DialogTabOrder(controls).chainWidgets();
    builder.groupRadioButtons();
    builder.attachSpinArrows();
    return builder.m_units;
}

void DialogBuilder::createControls(const MakeControl& makeControl)
{
    for (const res::ControlTemplate& control : m_template.controls) {
        QWidget* widget = ControlWidgetFactory::create(control, &m_dialog);
        widget->setEnabled(!(control.style & WS_DISABLED));
        widget->setVisible(control.style & WS_VISIBLE);
        if (ControlWidgetFactory::isBackdrop(control)) {
            widget->setFocusPolicy(Qt::NoFocus);
            widget->lower();
        } else if (control.style & WS_TABSTOP) {
            widget->setFocusPolicy(Qt::StrongFocus);
        } else if (widget->focusPolicy() != Qt::NoFocus) {
            // Without a tab stop a control takes the focus by the mouse, or, in a
            // radio group, by the arrow keys from its neighbours.
            widget->setFocusPolicy(Qt::ClickFocus);
        }

        // A read-only text on a button's face, like the countdown's number, is
        // drawn into the button's label, or else lets the clicks through to it.
        if (control.className == "edit" && (control.style & ES_READONLY)) {
            if (QWidget* button = pushButtonUnder(control); button && !ControlWidgetFactory::showOnFace(button, widget))
                widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_controls.push_back(makeControl(control, widget));
    }
}

void DialogBuilder::placeControls()
{
    m_dialog.setFixedSize(m_units.toPixelsX(m_template.cx), m_units.toPixelsY(m_template.cy));
    for (auto& control : m_controls) {
        const res::ControlTemplate& controlTemplate = control->controlTemplate();
        control->widget()->setGeometry(
            m_units.toPixels(controlTemplate.x, controlTemplate.y, controlTemplate.cx, controlTemplate.cy));
        ControlWidgetFactory::fitToPicture(controlTemplate, control->widget());
    }
}

void DialogBuilder::fitUnitsToTexts()
{
    // The templates were measured with one face; another face's texts may run
    // wider than its letters, or its lines taller. The units then stretch, a
    // little at a time, until every text fits, the template's layout kept.
    constexpr int kStep = 2;
    constexpr int kMostStretch = 150;
    for (;;) {
        TextRoom::Shortfall shortfall;
        for (const auto& control : m_controls) {
            const res::ControlTemplate& controlTemplate = control->controlTemplate();
            const bool wraps = controlTemplate.className == "static"
                || (controlTemplate.className == "button" && (controlTemplate.style & BS_MULTILINE));
            const TextRoom::Shortfall each = TextRoom::of(control->widget(), wraps);
            shortfall.width = shortfall.width || each.width;
            shortfall.height = shortfall.height || each.height;
        }
        const int stretchX = m_units.stretchX() + (shortfall.width ? kStep : 0);
        const int stretchY = m_units.stretchY() + (shortfall.height ? kStep : 0);
        if ((!shortfall.width && !shortfall.height) || stretchX > kMostStretch || stretchY > kMostStretch)
            return;
        m_units = m_units.stretched(stretchX, stretchY);
        placeControls();
    }
}

QWidget* DialogBuilder::pushButtonUnder(const res::ControlTemplate& control) const
{
    for (const auto& other : m_controls) {
        const res::ControlTemplate& button = other->controlTemplate();
        if (res::isPushButton(button) && res::liesWithin(control, button))
            return other->widget();
    }
    return nullptr;
}

void DialogBuilder::groupRadioButtons()
{
    // A group runs from a control with WS_GROUP up to the next one; its radio
    // buttons exclude each other, and only them.
    QButtonGroup* group = nullptr;
    for (auto& control : m_controls) {
        const res::ControlTemplate& controlTemplate = control->controlTemplate();
        if (controlTemplate.style & WS_GROUP)
            group = nullptr;
        if (!res::isRadioButton(controlTemplate))
            continue;
        if (!group) {
            group = new QButtonGroup(&m_dialog);
            group->setExclusive(true);
        }
        group->addButton(static_cast<QAbstractButton*>(control->widget()));
        control->setRadioGroup(group);
    }
}

void DialogBuilder::attachSpinArrows()
{
    // An up-down control with UDS_AUTOBUDDY takes the control before it as its buddy.
    for (size_t i = 1; i < m_controls.size(); ++i) {
        const res::ControlTemplate& control = m_controls[i]->controlTemplate();
        auto* arrows = dynamic_cast<UpDownWidget*>(m_controls[i]->widget());
        if (!arrows || !(control.style & UDS_AUTOBUDDY))
            continue;
        arrows->attach(qobject_cast<QLineEdit*>(m_controls[i - 1]->widget()), control.style & UDS_ALIGNRIGHT,
                       control.style & UDS_ARROWKEYS);
    }
}

}  // namespace platform
