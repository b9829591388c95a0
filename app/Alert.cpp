/*
 * Beeps before the modal box opens, with the exclamation sound even when nIcon is another.
 */
#include "app/Alert.h"

void Alert(UINT nIDText, UINT nIcon, LPCSTR lpszDetail)
{
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(nIDText, nIcon | MB_OK, lpszDetail);
}

void Alert(LPCSTR lpszText, UINT nIcon)
{
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(lpszText, nIcon | MB_OK);
}
