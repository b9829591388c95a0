#include "platform/qt/AnimationWidget.h"

#include <QPainter>

#include "platform/WinStyles.h"
#include "platform/qt/ClipLibrary.h"

namespace platform {

AnimationWidget::AnimationWidget(DWORD style, QWidget* parent)
    : QWidget(parent), m_centred(style & ACS_CENTER), m_transparent(style & ACS_TRANSPARENT),
      m_playback([this] { update(); })
{
    // The control paints every pixel it covers, the dialog's own background around and
    // through the frame included, so a new frame repaints only the control and not the
    // frames and group boxes beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!m_clip || m_playback.frame() < 0)
        return;
    const QImage& image = m_clip->frame(m_playback.frame(), m_transparent);
    const QPoint origin = m_centred ? QPoint((width() - image.width()) / 2, (height() - image.height()) / 2) : QPoint();
    painter.drawImage(origin, image);
}

}  // namespace platform
