#pragma once
#include <functional>

#include "platform/fake/FakePlatform.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"
#include "ui/CountdownDlg.h"

// The countdown and the About box run over the fake platform as the program runs
// them; look gets the window once, then the run is abandoned.
struct DialogLook {
    platform::fake::FakePlatform platform;
    CWinApp app;

    void run(CDialog& dialog, const std::function<void(platform::DialogWindow&)>& look)
    {
        platform.eventLoop.onModal = [&](platform::ModalSession& session) {
            look(session.window());
            session.abandon();
        };
        dialog.DoModal();
    }

    void countdown(UINT nSeconds, const std::function<void(platform::DialogWindow&)>& look)
    {
        CCountdownDlg dialog;
        dialog.m_nSeconds = nSeconds;
        run(dialog, look);
    }

    void aboutBox(const std::function<void(platform::DialogWindow&)>& look)
    {
        CString strTitle;
        strTitle.LoadString(IDS_ABOUT_TITLE);
        CAboutDlg dialog(strTitle, nullptr);
        run(dialog, look);
    }
};
