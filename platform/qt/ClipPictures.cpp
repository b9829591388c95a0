/*
 * Turns a clip's palette-indexed frames into two sets of Qt images up front, so that a paint only
 * has to pick one by frame number and background.
 */
#include "platform/qt/ClipPictures.h"

namespace platform {
namespace {

QImage picture(const AviClip& clip, int frame, int transparentIndex)
{
    QImage image(clip.width(), clip.height(), QImage::Format_ARGB32_Premultiplied);
    const auto pixels = clip.frame(frame);
    for (int y = 0; y < clip.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < clip.width(); ++x) {
            const std::uint8_t index = pixels[static_cast<std::size_t>(y * clip.width() + x)];
            line[x] = index == transparentIndex ? qRgba(0, 0, 0, 0) : clip.palette()[index];
        }
    }
    return image;
}

}  // namespace

ClipPictures::ClipPictures(AviClip clip) : m_clip(std::move(clip))
{
    // This is a palette index, not a colour: a pixel of the same colour under another index stays
    // opaque.
    const int background = m_clip.pixel(0, 0, 0);
    for (int frame = 0; frame < m_clip.frameCount(); ++frame) {
        // No 8-bit index equals -1, so every pixel keeps its palette colour.
        m_opaque.push_back(picture(m_clip, frame, -1));
        m_keyed.push_back(picture(m_clip, frame, background));
    }
}

const QImage& ClipPictures::frame(int index, bool transparentBackground) const
{
    return (transparentBackground ? m_keyed : m_opaque)[static_cast<std::size_t>(index)];
}

}  // namespace platform
