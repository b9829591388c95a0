#include "settings/DialogSettings.h"

#include "app/ActivityMonitor.h"
#include "app/PowerSaverApp.h"
#include "settings/PowerSettings.h"
#include "ui/PowerSaverDlg.h"

namespace {

// Each setting's live place beside the dialog's field for it and its lock. Both
// directions go by this one list, so a setting cannot be taken in and forgotten
// on the way out.
template <class App, class Dialog, class Move>
void ForEachSetting(App& app, Dialog& dialog, Move move)
{
    move(app.m_nGracePeriod, dialog.m_nGracePeriod, kLockGracePeriod);
    move(app.m_bMainsEnable, dialog.m_bMainsEnable, kLockMainsEnable);
    move(app.m_bBatteryEnable, dialog.m_bBatteryEnable, kLockBatteryEnable);
    move(app.m_nMainsMode, dialog.m_nMainsMode, kLockMainsMode);
    move(app.m_nBatteryMode, dialog.m_nBatteryMode, kLockBatteryMode);
    move(app.m_nMainsNice, dialog.m_nMainsNice, kLockMainsNice);
    move(app.m_nBatteryNice, dialog.m_nBatteryNice, kLockBatteryNice);
    move(g_nDosBox, dialog.m_bDosBox, kLockDosBox);
    move(g_nNetActivity, dialog.m_bNetActivity, kLockNetActivity);
}

}  // namespace

void CopySettingsToDialog(const CPowerSaverApp& app, CPowerSaverDlg& dialog)
{
    ForEachSetting(app, dialog, [](const int& live, int& copy, UINT) { copy = live; });
    dialog.m_nLockedSettings = app.m_nLockedSettings;
}

void CopySettingsFromDialog(const CPowerSaverDlg& dialog, CPowerSaverApp& app)
{
    // A locked value stays as the administrator set it, whatever its control held.
    ForEachSetting(app, dialog, [&app](int& live, const int& copy, UINT nLock) {
        if (!(app.m_nLockedSettings & nLock))
            live = copy;
    });
}
