#pragma once
// The program's resources as the resource compiler lays them out.
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/WinTypes.h"

namespace platform::res {

struct ControlTemplate {
    int id;
    std::string_view className;  // "button", "edit", "static", "msctls_updown32", "SysAnimate32"
    std::string_view text;
    int imageId;       // resource number of a picture control's icon or bitmap, else 0
    int x, y, cx, cy;  // dialog units
    DWORD style;       // WS_CHILD and WS_VISIBLE included
    DWORD exStyle;
};

struct DialogTemplate {
    int id;
    int x, y, cx, cy;  // dialog units
    DWORD style;
    DWORD exStyle;
    std::string_view caption;
    std::string_view fontFace;
    int fontPointSize;
    int fontWeight;
    bool fontItalic;
    std::span<const ControlTemplate> controls;
};

struct StringResource {
    UINT id;
    std::string_view text;
};

struct BinaryResource {
    std::string_view type;  // "AVI", "ICON", "BITMAP"
    int id;
    std::span<const unsigned char> data;
};

// The generated tables.
std::span<const DialogTemplate> dialogTemplates();
std::span<const StringResource> strings();
std::span<const BinaryResource> binaries();

// Look-ups; null when the resource does not exist.
const DialogTemplate* findDialog(int id);
const std::string_view* findString(UINT id);
const BinaryResource* findBinary(std::string_view type, int id);

}  // namespace platform::res
