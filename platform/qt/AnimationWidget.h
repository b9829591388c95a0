#pragma once
#include <QWidget>
#include <memory>

#include "platform/AnimationTarget.h"
#include "platform/WinTypes.h"
#include "platform/clip/AnimationPlayback.h"

namespace platform {

class ClipPictures;

// An animation control (class "SysAnimate32"): paints the frame its playback shows.
// ACS_CENTER centres the frame, else it sits at the top left; ACS_TRANSPARENT paints the
// clip's background in the dialog's background colour, as around the frame.
class AnimationWidget final : public QWidget, public AnimationTarget {
public:
    AnimationWidget(DWORD style, QWidget* parent);

    bool open(int resourceId) override;
    void close() override;
    bool play(UINT from, UINT to, UINT repeat) override;
    bool stop() override;
    bool seek(UINT frame) override;
    int clipId() const override { return m_clipId; }
    int frame() const override { return m_playback.frame(); }
    bool isPlaying() const override { return m_playback.isPlaying(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const bool m_centred;
    const bool m_transparent;
    std::shared_ptr<const ClipPictures> m_clip;
    int m_clipId = 0;
    AnimationPlayback m_playback;
};

}  // namespace platform
