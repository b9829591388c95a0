#pragma once
#include <QImage>
#include <vector>

#include "platform/clip/AviClip.h"

namespace platform {

// A clip's frames as Qt images, made once: as stored, and with the clip's background
// (the colour of the first frame's top-left pixel) see-through.
class ClipPictures {
public:
    explicit ClipPictures(AviClip clip);

    const AviClip& clip() const { return m_clip; }
    const QImage& frame(int index, bool transparentBackground) const;

private:
    AviClip m_clip;
    std::vector<QImage> m_opaque;
    std::vector<QImage> m_keyed;
};

}  // namespace platform
