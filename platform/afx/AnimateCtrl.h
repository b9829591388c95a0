#pragma once
#include "platform/afx/Wnd.h"

namespace platform {
class AnimationTarget;
}

// An animation control of a dialog, which plays clips of the program's resources.
class CAnimateCtrl final : public CWnd {
public:
    // Opens the clip of resource type "AVI" with that number and shows its first frame;
    // FALSE, leaving the control empty, when it cannot be opened.
    BOOL Open(UINT nID);
    // Closes the clip: the control shows nothing.
    BOOL Close();
    // Plays from nFrom to nTo (0xFFFF: the last frame) nRep times ((UINT)-1: endlessly;
    // 0: shows nFrom and stands) at the clip's own rate.
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
    BOOL Stop();
    // Stops and shows frame nTo (0xFFFF: the last frame).
    BOOL Seek(UINT nTo);

private:
    platform::AnimationTarget* Target() const;
};
