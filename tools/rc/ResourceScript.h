#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// What a resource script defines, with every name resolved and every style evaluated.
struct ResourceScript {
    struct Control {
        int id = 0;
        std::string className;
        std::string text;
        int imageId = 0;  // a picture control's resource number, given as numeric text
        int x = 0, y = 0, cx = 0, cy = 0;
        std::uint32_t style = 0;
        std::uint32_t exStyle = 0;
    };

    struct Dialog {
        int id = 0;
        int x = 0, y = 0, cx = 0, cy = 0;
        std::uint32_t style = 0;
        std::uint32_t exStyle = 0;
        std::string caption;
        std::string fontFace;
        int fontPointSize = 0;
        int fontWeight = 0;  // 0: the system's default weight
        bool fontItalic = false;
        std::vector<Control> controls;
    };

    struct String {
        std::uint32_t id = 0;
        std::string text;
    };

    struct Binary {
        std::string type;  // upper case, as the resource compiler stores named types
        int id = 0;
        std::string fileName;
        int line = 0;
        std::vector<unsigned char> data;
    };

    std::vector<Dialog> dialogs;
    std::vector<String> strings;
    std::vector<Binary> binaries;
};

}  // namespace rc
