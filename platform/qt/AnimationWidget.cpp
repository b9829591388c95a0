#include "platform/qt/AnimationWidget.h"

#include <QPainter>

#include "platform/WinStyles.h"
#include "platform/qt/ClipLibrary.h"

namespace platform {

AnimationWidget::AnimationWidget(DWORD style, QWidget* parent)
    : QWidget(parent),
      m_centred(style & ACS_CENTER),
      m_transparent(style & ACS_TRANSPARENT),
      m_playback([this] { update(); })
{
}

bool AnimationWidget::open(int resourceId)
{
    close();
    m_clip = ClipLibrary::find(resourceId);
    if (!m_clip)
        return false;
    m_clipId = resourceId;
    m_playback.load(m_clip->clip().frameCount(), m_clip->clip().microsecondsPerFrame());
    update();
    return true;
}

void AnimationWidget::close()
{
    m_playback.unload();
    m_clip.reset();
    m_clipId = 0;
    update();
}

bool AnimationWidget::play(UINT from, UINT to, UINT repeat)
{
    return m_playback.play(from, to, repeat);
}

bool AnimationWidget::stop()
{
    return m_playback.stop();
}

bool AnimationWidget::seek(UINT frame)
{
    return m_playback.seek(frame);
}

void AnimationWidget::paintEvent(QPaintEvent*)
{
    if (!m_clip || m_playback.frame() < 0)
        return;
    const QImage& image = m_clip->frame(m_playback.frame(), m_transparent);
    const QPoint origin = m_centred ? QPoint((width() - image.width()) / 2, (height() - image.height()) / 2) : QPoint();
    QPainter(this).drawImage(origin, image);
}

}  // namespace platform
