/*
 * Moves values between a dialog's controls and its fields, in the direction m_bSaveAndValidate
 * gives. Each DDX function first prepares its control, which records it as the one to blame, and
 * then reads or writes it. DDV_MinMaxInt sees only the value, so it has to come right after the
 * DDX call for that value, or Fail puts the focus in another control. Fail throws and so skips the
 * rest of the exchange; fields read before it keep their new values.
 */
#include "platform/afx/DataExchange.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/DesktopControl.h"
#include "platform/DialogWindow.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/Wnd.h"
#include "platform/resources/ControlKinds.h"

namespace {

// The framework's own prompts.
constexpr const char* kPromptWholeNumber = "Please enter a whole number.";
constexpr const char* kPromptUnsignedNumber = "Please enter a whole number of 0 or more.";
constexpr const char* kPromptRange = "Please enter a whole number from %d to %d.";

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A whole decimal number of type T with an optional sign, blanks around it allowed.
template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a minus of its own, so a second sign, as in "--5", has to be refused here.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // Compared in 64 bits before narrowing: for UINT, "-1" gives -1, is below 0 and is refused
    // instead of wrapping to 4294967295.
    if (signedValue < static_cast<std::int64_t>(std::numeric_limits<T>::min())
        || signedValue > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return false;
    value = static_cast<T>(signedValue);
    return true;
}

// An edit's number: shown, or read back with the prompt when it is none of type T.
template <typename T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, const char* prompt)
{
    platform::ControlWindow* control = pDX->PrepareEditCtrl(nIDC);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        control->setText(std::to_string(value));
        return;
    }
    if (!ParseNumber(control->text(), value)) {
        // The field still has its old value here, as ParseNumber writes it only on success.
        AfxMessageBox(prompt, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

bool StartsGroup(platform::ControlWindow* control)
{
    return (control->style() & WS_GROUP) != 0;
}

bool IsRadioButton(platform::ControlWindow* control)
{
    return platform::res::isRadioButton(control->className(), control->style());
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

platform::ControlWindow* CDataExchange::PrepareCtrl(int nIDC)
{
    platform::DialogWindow* dialog = platform::DialogWindow::of(m_pDlgWnd->m_hWnd);
    platform::ControlWindow* control = dialog ? dialog->child(nIDC) : nullptr;
    // Recorded even when it is null, so that a later Fail does not focus the control of an earlier
    // step.
    m_pLastControl = control;
    m_bEditLastControl = false;
    return control;
}

platform::ControlWindow* CDataExchange::PrepareEditCtrl(int nIDC)
{
    platform::ControlWindow* control = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_pLastControl) {
        m_pLastControl->setFocus();
        platform::DesktopControl* edit = platform::DesktopControl::of(m_pLastControl);
        if (m_bEditLastControl && edit)
            edit->selectAll();
    }
    // Thrown in both directions; only the focus and the selection depend on saving.
    throw platform::DataExchangeFailure{};
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    platform::ControlWindow* control = pDX->PrepareCtrl(nIDC);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        value = control->checkState() ? 1 : 0;
    else
        control->setCheckState(value ? 1 : 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    platform::ControlWindow* first = pDX->PrepareCtrl(nIDC);
    if (!first)
        return;
    platform::DialogWindow* dialog = first->parent();
    int start = 0;
    // The group is walked by position among the dialog's children, so the position of its first
    // button is needed.
    while (start < dialog->childCount() && dialog->childAt(start) != first)
        ++start;

    // Stays -1 when the loop finds no checked button.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (int i = start; i < dialog->childCount(); ++i) {
        platform::ControlWindow* button = dialog->childAt(i);
        // The next control with WS_GROUP starts another group. The first control is exempt, since
        // it may carry that style itself.
        if (i > start && StartsGroup(button))
            break;
        // Other controls inside the group are passed over without being counted: in button, label,
        // button, the second button has index 1.
        if (!IsRadioButton(button))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (button->checkState())
                value = index;
        } else {
            // A value that matches no index, such as -1, clears every button of the group.
            button->setCheckState(index == value ? 1 : 0);
        }
        ++index;
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeNumber(pDX, nIDC, value, kPromptWholeNumber);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeNumber(pDX, nIDC, value, kPromptUnsignedNumber);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    platform::ControlWindow* control = pDX->PrepareEditCtrl(nIDC);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        value = CString(control->text());
    else
        control->setText(value.str());
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An exchange runs on each UpdateData, so a control object that already has a window is left
    // as it is.
    if (rControl.m_hWnd)
        return;
    platform::ControlWindow* control = pDX->PrepareCtrl(nIDC);
    if (control)
        rControl.Attach(control);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Both bounds are allowed values, and nothing is checked while the controls are being filled.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString prompt;
    prompt.Format(kPromptRange, minVal, maxVal);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}
