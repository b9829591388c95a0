// torpora-clipgen: draws the program's animation clips as AVI files.
//
//   torpora-clipgen DIRECTORY
//
// Writes mains.avi (139), charging.avi (140), discharging.avi (141) and
// nobattery.avi (142) into DIRECTORY, which must exist.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <vector>

#include "AviWriter.h"
#include "BatteryClips.h"
#include "MainsPulse.h"
#include "ReplaceFile.h"

namespace {

struct Clip {
    const char* fileName;
    const char* streamName;
    std::uint32_t framesPerSecond;
    std::vector<clipgen::Canvas> (*draw)();
};

// The no-battery clip's stream shares the charging clip's name.
constexpr Clip kClips[] = {
    {"mains.avi", "Mains Pulse", 3, clipgen::drawMainsPulse},
    {"charging.avi", "Battery charging", 1, clipgen::drawBatteryCharging},
    {"discharging.avi", "Battery discharging", 2, clipgen::drawBatteryDischarging},
    {"nobattery.avi", "Battery charging", 1, clipgen::drawNoBattery},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: torpora-clipgen DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    try {
        for (const Clip& clip : kClips) {
            const auto content = clipgen::AviWriter(clip.streamName, clip.framesPerSecond).write(clip.draw());
            if (!toolfiles::replaceFile(directory / clip.fileName, content)) {
                std::cerr << "torpora-clipgen: cannot write '" << (directory / clip.fileName).string() << "'\n";
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "torpora-clipgen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
