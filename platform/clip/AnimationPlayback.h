#pragma once
#include <functional>

#include "platform/WinTypes.h"

namespace platform {

// Which frame of a clip is shown and when the next one comes: the play, stop and seek
// requests of an animation control, timed by the thread's event loop.
class AnimationPlayback {
public:
    // onFrameChanged runs whenever another frame is to be shown.
    explicit AnimationPlayback(std::function<void()> onFrameChanged);
    ~AnimationPlayback();
    AnimationPlayback(const AnimationPlayback&) = delete;
    AnimationPlayback& operator=(const AnimationPlayback&) = delete;

    // A clip of frameCount frames, standing at frame 0.
    void load(int frameCount, UINT microsecondsPerFrame);
    // No clip: nothing is shown.
    void unload();

    // The meanings of platform::AnimationTarget.
    bool play(UINT from, UINT to, UINT repeat);
    bool stop();
    bool seek(UINT frame);

    // -1 when no clip is loaded.
    int frame() const { return m_frame; }
    bool isPlaying() const { return m_timerId != 0; }

private:
    // The clip's frame for a request, with kLastFrame standing for the last one; -1 when outside.
    int frameOf(UINT request) const;
    void show(int frame);
    void advance();
    void stopTimer();

    std::function<void()> m_onFrameChanged;
    int m_frameCount = 0;
    UINT m_intervalMs = 0;
    int m_frame = -1;
    int m_from = 0;
    int m_to = 0;
    UINT m_roundsLeft = 0;  // including the one under way
    UINT_PTR m_timerId = 0;
};

}  // namespace platform
