#pragma once
#include <functional>

#include "tests/app/StartupHarness.h"
#include "tests/support/ProgramSettings.h"
#include "ui/PowerSaverDlg.h"

// The settings dialog run over the fake platform, with the settings of a first run.
struct SettingsDialogRun {
    StartupHarness harness;
    CPowerSaverDlg dialog;

    SettingsDialogRun()
    {
        putInDialog(dialog, kDefaultSettings);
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
