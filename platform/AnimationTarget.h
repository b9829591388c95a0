#pragma once
#include "platform/WinTypes.h"

namespace platform {

// What an animation control does with the requests of the program, and what it shows.
class AnimationTarget {
public:
    // Play's to-frame for the clip's last frame, and its repeat count for endlessly.
    static constexpr UINT kLastFrame = 0xFFFF;
    static constexpr UINT kEndlessly = static_cast<UINT>(-1);

    virtual ~AnimationTarget() = default;

    // Opens clip resourceId of the program's resources (type "AVI") in place of the one
    // open before and shows its first frame. False, leaving the control empty, when there
    // is no such clip or it cannot be read.
    virtual bool open(int resourceId) = 0;
    // Leaves the control empty.
    virtual void close() = 0;
    // Shows the from-frame, then plays on to the to-frame and round again, repeat times,
    // at the clip's own rate. A repeat count of 0, or from equal to to, only shows the
    // from-frame. False when no clip is open or the frames are not in it.
    virtual bool play(UINT from, UINT to, UINT repeat) = 0;
    // Stands at the frame shown; false when no clip is open.
    virtual bool stop() = 0;
    // Stops and shows the frame; false when no clip is open or the frame is not in it.
    virtual bool seek(UINT frame) = 0;

    // The clip open, 0 when the control is empty.
    virtual int clipId() const = 0;
    // The frame shown, -1 when the control is empty.
    virtual int frame() const = 0;
    virtual bool isPlaying() const = 0;
};

}  // namespace platform
