#pragma once
#include <functional>

#include "tests/app/StartupHarness.h"
#include "ui/PowerSaverDlg.h"

// The settings dialog run over the fake platform, with the settings of a first run.
struct SettingsDialogRun {
    StartupHarness harness;
    CPowerSaverDlg dialog;

    SettingsDialogRun()
    {
        dialog.m_bMainsEnable = 1;
        dialog.m_bBatteryEnable = 1;
        dialog.m_nMainsMode = 1;
        dialog.m_nBatteryMode = 1;
        dialog.m_nMainsNice = 0;
        dialog.m_nBatteryNice = 0;
        dialog.m_nGracePeriod = 10;
        dialog.m_bDosBox = 1;
        dialog.m_bNetActivity = 1;
        harness.app.m_pMainWnd = &dialog;
    }

    // Runs the dialog; act gets its window once and leaves it to end itself or
    // not, in which case the run is abandoned.
    INT_PTR run(const std::function<void(platform::DialogWindow&)>& act)
    {
        harness.platform.eventLoop.onModal = [&](platform::ModalSession& session) {
            act(session.window());
            if (!session.ended())
                session.abandon();
        };
        return dialog.DoModal();
    }
};
