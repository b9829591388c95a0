#pragma once

class CPowerSaverApp;
class CPowerSaverDlg;

// The nine settings between the running program (seven fields of the application
// and the probes' two switches) and the settings dialog's copy of them.
void CopySettingsToDialog(const CPowerSaverApp& app, CPowerSaverDlg& dialog);
void CopySettingsFromDialog(const CPowerSaverDlg& dialog, CPowerSaverApp& app);
