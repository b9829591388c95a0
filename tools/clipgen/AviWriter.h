#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace clipgen {

// Writes frames as an uncompressed AVI file: one video stream of 4-bit bottom-up
// DIBs with the shared palette, and an index.
class AviWriter {
public:
    AviWriter(std::string streamName, std::uint32_t framesPerSecond);

    // The frames must all have the same size and use palette indices only.
    std::vector<std::uint8_t> write(const std::vector<Canvas>& frames) const;

private:
    std::string m_streamName;
    std::uint32_t m_framesPerSecond;
};

}  // namespace clipgen
