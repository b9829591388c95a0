// torpora-picturegen: draws the program's icon and the About box's pictures.
//
//   torpora-picturegen DIRECTORY
//
// Writes into DIRECTORY: Torpora.ico (32 x 32 and 16 x 16), SleepingBattery.bmp
// (60 x 80, 4 bits), MoonlitLaptop.bmp (100 x 80, 8 bits), and for the desktop's
// icon theme the icon again as torpora-N.png for each size of kThemeIconSizes and
// as torpora.svg.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "BmpEncoder.h"
#include "Drawings.h"
#include "FileWriter.h"
#include "IcoEncoder.h"
#include "PngEncoder.h"

namespace {

constexpr int kThemeIconSizes[] = {16, 32, 48, 64, 128};
// The size a desktop shows the scalable icon at when it asks for none.
constexpr int kSvgDisplaySize = 128;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: torpora-picturegen DIRECTORY\n";
        return 2;
    }
    try {
        using namespace picturegen;
        const std::filesystem::path directory = argv[1];
        std::filesystem::create_directories(directory);

        const Canvas large = drawApplicationIcon(32);
        const Canvas small = drawApplicationIcon(16);
        writeFile(directory / "Torpora.ico", encodeIco({&large, &small}));
        for (const int size : kThemeIconSizes)
            writeFile(directory / ("torpora-" + std::to_string(size) + ".png"), encodePng(drawApplicationIcon(size)));
        const std::string svg = svgOfDrawing(applicationIconDrawing(32), kSvgDisplaySize);
        writeFile(directory / "torpora.svg", {svg.begin(), svg.end()});
        writeFile(directory / "SleepingBattery.bmp", encodeBmp(drawSleepingBattery(), 4));
        writeFile(directory / "MoonlitLaptop.bmp", encodeBmp(drawMoonlitLaptop(), 8));
    } catch (const std::exception& error) {
        std::cerr << "torpora-picturegen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
