#include "app/Alert.h"

void Alert(UINT nIDText, UINT nIcon)
{
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(nIDText, nIcon | MB_OK);
}

void Alert(LPCSTR lpszText, UINT nIcon)
{
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(lpszText, nIcon | MB_OK);
}
