#include "platform/qt/ClipLibrary.h"

#include <map>

#include "platform/resources/Resources.h"

namespace platform {

std::shared_ptr<const ClipPictures> ClipLibrary::find(int resourceId)
{
    // An unreadable clip is remembered too, so it is not parsed again on every open.
    static std::map<int, std::shared_ptr<const ClipPictures>> clips;
    if (const auto known = clips.find(resourceId); known != clips.end())
        return known->second;
    std::shared_ptr<const ClipPictures> pictures;
    if (const res::BinaryResource* resource = res::findBinary("AVI", resourceId))
        if (auto clip = AviClip::parse(resource->data))
            pictures = std::make_shared<const ClipPictures>(std::move(*clip));
    clips.emplace(resourceId, pictures);
    return pictures;
}

}  // namespace platform
