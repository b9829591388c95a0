#pragma once
#include <QFont>
#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtControlWindow.h"
#include "platform/resources/Resources.h"

class QDialog;

namespace platform {

// Builds the widgets of a dialog template onto its QDialog: the dialog's font,
// each control's widget with its focus and place, the units stretched until
// every text fits, the tab order, the radio buttons' groups and the spin
// arrows' buddies. The live window is the caller's.
class DialogBuilder final {
public:
    using Controls = std::vector<std::unique_ptr<QtControlWindow>>;
    // The control the dialog keeps for a widget made from its template.
    using MakeControl =
        std::function<std::unique_ptr<QtControlWindow>(const res::ControlTemplate& control, QWidget* widget)>;

    // Builds into controls, in the template's order; the units the controls are placed by.
    static DialogUnits build(const res::DialogTemplate& dialogTemplate, QDialog& dialog, Controls& controls,
                             const MakeControl& makeControl);

private:
    DialogBuilder(const res::DialogTemplate& dialogTemplate, QDialog& dialog, Controls& controls);

    void createControls(const MakeControl& makeControl);
    void placeControls();
    void fitUnitsToTexts();
    void groupRadioButtons();
    void attachSpinArrows();
    QWidget* pushButtonUnder(const res::ControlTemplate& control) const;

    const res::DialogTemplate& m_template;
    QDialog& m_dialog;
    Controls& m_controls;
    const QFont m_font;
    DialogUnits m_units;
};

}  // namespace platform
