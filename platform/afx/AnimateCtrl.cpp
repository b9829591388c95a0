/*
 * Forwards each clip command to the animation behind the control's window, which is looked up
 * again on each call instead of being kept. When the lookup finds none, the command returns FALSE.
 */
#include "platform/afx/AnimateCtrl.h"

#include "platform/AnimationTarget.h"
#include "platform/DesktopControl.h"

platform::AnimationTarget* CAnimateCtrl::Target() const
{
    platform::DesktopControl* control = platform::DesktopControl::of(m_hWnd);
    return control ? control->animation() : nullptr;
}

BOOL CAnimateCtrl::Open(UINT nID)
{
    platform::AnimationTarget* target = Target();
    return target && target->open(static_cast<int>(nID)) ? TRUE : FALSE;
}

BOOL CAnimateCtrl::Close()
{
    platform::AnimationTarget* target = Target();
    // close() reports no result, so TRUE says only that there was an animation to close.
    if (!target)
        return FALSE;
    target->close();
    return TRUE;
}

BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep)
{
    platform::AnimationTarget* target = Target();
    return target && target->play(nFrom, nTo, nRep) ? TRUE : FALSE;
}

BOOL CAnimateCtrl::Stop()
{
    platform::AnimationTarget* target = Target();
    return target && target->stop() ? TRUE : FALSE;
}

BOOL CAnimateCtrl::Seek(UINT nTo)
{
    platform::AnimationTarget* target = Target();
    return target && target->seek(nTo) ? TRUE : FALSE;
}
