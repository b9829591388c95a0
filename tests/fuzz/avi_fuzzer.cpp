// Feeds arbitrary bytes to the clip reader; the sanitizers catch any read outside the input.
#include <cstddef>
#include <cstdint>

#include "platform/clip/AviClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto clip = platform::AviClip::parse({data, size});
    if (!clip)
        return 0;
    // A clip that was read has whole frames whose pixels all name a colour of its palette.
    for (int frame = 0; frame < clip->frameCount(); ++frame) {
        const auto pixels = clip->frame(frame);
        if (pixels.size() != static_cast<std::size_t>(clip->width() * clip->height()))
            __builtin_trap();
        for (const std::uint8_t index : pixels)
            if (index >= clip->palette().size())
                __builtin_trap();
    }
    return 0;
}
