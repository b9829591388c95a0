#pragma once
#include <functional>

#include "platform/afx/Dialog.h"
#include "platform/fake/FakePlatform.h"
#include "res/resource.h"

// Runs act inside the modal run of a plain dialog: only there does the fake
// loop move its clock and fire its timers.
inline void insideModalRun(platform::fake::FakePlatform& platform, const std::function<void()>& act)
{
    CDialog dialog(IDD_ABOUTBOX);
    platform.eventLoop.onModal = [&](platform::ModalSession& session) {
        act();
        session.abandon();
    };
    dialog.DoModal();
    platform.eventLoop.onModal = nullptr;
}
