#include "settings/DialogSettings.h"

#include "app/ActivityMonitor.h"
#include "app/PowerSaverApp.h"
#include "ui/PowerSaverDlg.h"

namespace {

// Each setting's live place beside the dialog's field for it. Both directions go
// by this one list, so a setting cannot be taken in and forgotten on the way out.
template <class App, class Dialog, class Move>
void ForEachSetting(App& app, Dialog& dialog, Move move)
{
    move(app.m_nGracePeriod, dialog.m_nGracePeriod);
    move(app.m_bMainsEnable, dialog.m_bMainsEnable);
    move(app.m_bBatteryEnable, dialog.m_bBatteryEnable);
    move(app.m_nMainsMode, dialog.m_nMainsMode);
    move(app.m_nBatteryMode, dialog.m_nBatteryMode);
    move(app.m_nMainsNice, dialog.m_nMainsNice);
    move(app.m_nBatteryNice, dialog.m_nBatteryNice);
    move(g_nDosBox, dialog.m_bDosBox);
    move(g_nNetActivity, dialog.m_bNetActivity);
}

}  // namespace

void CopySettingsToDialog(const CPowerSaverApp& app, CPowerSaverDlg& dialog)
{
    ForEachSetting(app, dialog, [](const int& live, int& copy) { copy = live; });
}

void CopySettingsFromDialog(const CPowerSaverDlg& dialog, CPowerSaverApp& app)
{
    ForEachSetting(app, dialog, [](int& live, const int& copy) { live = copy; });
}
