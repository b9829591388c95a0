#pragma once
#include "platform/WinTypes.h"
#include "platform/afx/String.h"

class CWnd;

namespace platform {
class ControlWindow;

// Ends a data exchange whose validation failed; UpdateData catches it.
struct DataExchangeFailure {};
}  // namespace platform

// One exchange of data between a dialog's controls and its fields.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control, which a failure from now on is blamed on.
    platform::ControlWindow* PrepareCtrl(int nIDC);
    platform::ControlWindow* PrepareEditCtrl(int nIDC);
    // Puts the focus back in the blamed control and ends the exchange.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    platform::ControlWindow* m_pLastControl = nullptr;
    bool m_bEditLastControl = false;
};

void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked button in the group that starts at nIDC, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Attaches the control object to the dialog's control nIDC.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
