/*
 * Steps through a clip's frames with a thread timer of the event loop. A play request shows its
 * first frame at once and starts the timer, whose ticks run advance until the rounds are used up.
 * Loading, seeking, stopping and a new valid play request end the running timer first.
 */
#include "platform/clip/AnimationPlayback.h"

#include <algorithm>
#include <utility>

#include "platform/AnimationTarget.h"
#include "platform/Platform.h"
#include "platform/WinUser.h"

namespace platform {

AnimationPlayback::AnimationPlayback(std::function<void()> onFrameChanged) : m_onFrameChanged(std::move(onFrameChanged))
{
}

AnimationPlayback::~AnimationPlayback()
{
    // The tick captures this object, so the timer must not outlive it.
    stopTimer();
}

void AnimationPlayback::load(int frameCount, UINT microsecondsPerFrame)
{
    stopTimer();
    m_frameCount = frameCount;
    // Rounds to the nearest millisecond, with a floor: 66667 microseconds become 67 ms.
    m_intervalMs = std::max(USER_TIMER_MINIMUM, (microsecondsPerFrame + 500) / 1000);
    show(0);
}

void AnimationPlayback::unload()
{
    stopTimer();
    m_frameCount = 0;
    show(-1);
}

int AnimationPlayback::frameOf(UINT request) const
{
    // With no clip loaded this gives -1 as well, since the count is 0.
    if (request == AnimationTarget::kLastFrame)
        return m_frameCount - 1;
    return request < static_cast<UINT>(m_frameCount) ? static_cast<int>(request) : -1;
}

bool AnimationPlayback::play(UINT from, UINT to, UINT repeat)
{
    const int first = frameOf(from);
    const int last = frameOf(to);
    if (m_frameCount == 0 || first < 0 || last < first)
        return false;
    stopTimer();
    show(first);
    // Nothing to animate: the frame stays shown, no timer runs, and the request still succeeds.
    if (repeat == 0 || first == last)
        return true;
    m_from = first;
    m_to = last;
    m_roundsLeft = repeat;
    m_timerId = current().eventLoop->startTimer(nullptr, 0, m_intervalMs, [this] { advance(); });
    return m_timerId != 0;
}

bool AnimationPlayback::stop()
{
    if (m_frameCount == 0)
        return false;
    stopTimer();
    return true;
}

bool AnimationPlayback::seek(UINT frame)
{
    const int target = frameOf(frame);
    if (m_frameCount == 0 || target < 0)
        return false;
    stopTimer();
    show(target);
    return true;
}

void AnimationPlayback::advance()
{
    // Playing 2 to 4 twice shows 2, 3, 4, 2, 3, 4: a round is counted on reaching the to-frame,
    // and the tick after that wraps to the from-frame.
    if (m_frame < m_to) {
        show(m_frame + 1);
        // The last round ends standing at the to-frame.
        if (m_frame == m_to && m_roundsLeft != AnimationTarget::kEndlessly && --m_roundsLeft == 0)
            stopTimer();
        return;
    }
    show(m_from);
}

void AnimationPlayback::show(int frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    if (m_onFrameChanged)
        m_onFrameChanged();
}

void AnimationPlayback::stopTimer()
{
    if (m_timerId)
        current().eventLoop->stopTimer(nullptr, std::exchange(m_timerId, 0));
}

}  // namespace platform
